/*
 * Implements a menu bar as a plain widget whose actions are its titles. Layout is computed for a
 * width and cached until the width, the titles, the font or the style change; painting, hit tests
 * and geometry read that cache by action index. Interaction turns on the current title, the
 * keyboard mode and whether the current title's menu is visible. Opening closes the attached menus
 * first, then selects the title and pops up its menu, while leaving closes them and clears the
 * selection. Accessible focus is announced as this state changes.
 */
#include "app/bar/menu_bar.h"

#include "app/bar/bar_menu.h"
#include "app/bar/menu_bar_style.h"
#include "app/bar/menu_navigation.h"
#include "app/bar/title_layout.h"
#include "app/bar/wayland_popup_area.h"

#include <QAccessible>
#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace app {

MenuBar::MenuBar(QWidget* parent) : QWidget(parent), navigation_(new MenuNavigation(*this))
{
    setObjectName(QStringLiteral("menuBar"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    // A title under the mouse is hot while no menu is open.
    setMouseTracking(true);
    // The application's look, with hot titles.
    auto* style = new MenuBarStyle(QStyleFactory::create(QApplication::style()->name()));
    // QWidget::setStyle takes no ownership, so the bar becomes the parent that deletes the style.
    style->setParent(this);
    setStyle(style);
    // The desktop gives menu bars a font and palette of their own (KDE's menuFont, say), by the
    // class name of Qt's bar.
    setFont(QApplication::font("QMenuBar"));
    setPalette(QApplication::palette("QMenuBar"));
}

MenuBar::~MenuBar() = default;

MenuBar::Metrics MenuBar::metrics() const
{
    const QStyle* s = style();
    return {s->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, this),
            s->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this),
            s->pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, this),
            s->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this)};
}

QSize MenuBar::titleSize(const QAction* title) const
{
    QSize size;
    // An icon takes precedence over the text, which then adds nothing to the size.
    if (!title->icon().isNull())
        size = QSize(1, 1) * style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    else if (!title->text().isEmpty())
        size = fontMetrics().size(Qt::TextShowMnemonic, title->text());
    QStyleOptionMenuItem option;
    initStyleOption(&option, title);
    return style()->sizeFromContents(QStyle::CT_MenuBarItem, &option, size, this);
}

int MenuBar::barHeight(int rowsHeight) const
{
    // Rows 24 high, a space below of 3, a frame of 1 and a vertical margin of 2 make 24 + 3 + 2 *
    // (1 + 2) = 33, which the style may still adjust. The space below is left out when there are
    // no rows.
    const Metrics m = metrics();
    int height = rowsHeight;
    if (height > 0)
        height += style()->styleHint(QStyle::SH_MainWindow_SpaceBelowMenuBar, nullptr, this);
    height += 2 * (m.frame + m.vmargin);
    QStyleOptionMenuItem option;
    option.initFrom(this);
    option.menuRect = rect();
    option.state = QStyle::State_None;
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NotCheckable;
    return style()->sizeFromContents(QStyle::CT_MenuBar, &option, QSize(0, height), this).height();
}

std::vector<QRect> MenuBar::layOut(int width, int* height) const
{
    const Metrics m = metrics();
    std::vector<QSize> sizes;
    // Hidden titles and separators keep a slot with an invalid size, because the rectangles are
    // matched to actions() by index.
    for (const QAction* title : actions())
        sizes.push_back(title->isVisible() && !title->isSeparator() ? titleSize(title) : QSize());
    TitleRows rows = layOutTitles(
        sizes, width,
        {m.frame + m.hmargin + m.spacing, m.frame + m.vmargin, m.frame + m.hmargin, m.spacing});
    if (height)
        *height = barHeight(rows.height);
    // A member of a local is not moved implicitly on return; without std::move the vector would be
    // copied.
    return std::move(rows.rects);
}

const std::vector<QRect>& MenuBar::rects() const
{
    // A stored width of -1 marks the layout as stale, as no widget has that width. Whatever
    // changes the size of titles must reset it.
    if (rectsWidth_ != width()) {
        rects_ = layOut(width(), nullptr);
        rectsWidth_ = width();
    }
    return rects_;
}

int MenuBar::heightForWidth(int width) const
{
    // Lays out afresh instead of using the cache, since the width asked about need not be the
    // present one.
    int height = 0;
    layOut(width, &height);
    return height;
}

QSize MenuBar::sizeHint() const
{
    // Every title on one row.
    ensurePolished();
    const Metrics m = metrics();
    // With no frame, a margin of 2, a spacing of 4 and titles 40 and 50 wide: 6, then 50, then
    // 104, and 106 with the right margin.
    int width = m.frame + m.hmargin + m.spacing;
    for (const QAction* title : actions())
        if (title->isVisible() && !title->isSeparator())
            width += titleSize(title).width() + m.spacing;
    width += m.frame + m.hmargin;
    int height = 0;
    layOut(width, &height);
    return {width, height};
}

QSize MenuBar::minimumSizeHint() const
{
    // The widest title, on a row of its own.
    ensurePolished();
    const Metrics m = metrics();
    QSize widest;
    for (const QAction* title : actions())
        if (title->isVisible() && !title->isSeparator())
            widest = widest.expandedTo(titleSize(title));
    return {2 * (m.frame + m.hmargin) + m.spacing + widest.width(), barHeight(widest.height())};
}

QRect MenuBar::actionGeometry(const QAction* title) const
{
    // A null title, or one not on the bar, has index -1 and gets an empty rectangle.
    const qsizetype index = actions().indexOf(const_cast<QAction*>(title));
    const std::vector<QRect>& all = rects();
    return index >= 0 && static_cast<std::size_t>(index) < all.size()
               ? all[static_cast<std::size_t>(index)]
               : QRect();
}

QAction* MenuBar::actionAt(QPoint point) const
{
    const int index = titleIndexAt(rects(), point);
    return index >= 0 ? actions().value(index) : nullptr;
}

QAction* MenuBar::titleAt(QPoint global) const
{
    // A hidden bar has no title at any point of the screen, though its layout may still exist.
    return isVisible() ? actionAt(mapFromGlobal(global)) : nullptr;
}

QAction* MenuBar::neighbour(const QAction* title, int step) const
{
    // A null title gives index -1 as the start, which toggleKeyboardMode uses with step +1 to get
    // the first title.
    const int index = neighbourOf(rects(), static_cast<int>(actions().indexOf(title)), step);
    return index >= 0 ? actions().value(index) : nullptr;
}

QRect MenuBar::onScreen(const QAction* title) const
{
    const QRect place = actionGeometry(title);
    return QRect(mapToGlobal(place.topLeft()), place.size());
}

void MenuBar::clear()
{
    // actions() returns a list of its own, so removing titles does not disturb the loop. The
    // actions are taken off the bar, not deleted.
    for (QAction* title : actions())
        removeAction(title);
}

void MenuBar::attach(QMenu& menu)
{
    // A menu must be attached before it opens: closeMenus stops at a popup missing from this list,
    // and menuHidden hears only of attached menus.
    menus_.append(&menu);
    menu.installEventFilter(navigation_);
    connect(&menu, &QMenu::aboutToHide, this, [this, &menu] { menuHidden(menu); });
    emit menuAttached(&menu);
}

QMenu* MenuBar::openMenu() const
{
    // Nothing is stored about an open menu; it is derived from the current title, so changing
    // current_ changes the answer.
    QMenu* menu = current_ ? current_->menu() : nullptr;
    return menu && menu->isVisible() ? menu : nullptr;
}

void MenuBar::initStyleOption(QStyleOptionMenuItem* option, const QAction* title) const
{
    option->palette = palette();
    option->state = QStyle::State_None;
    if (isEnabled() && title->isEnabled())
        option->state |= QStyle::State_Enabled;
    else
        option->palette.setCurrentColorGroup(QPalette::Disabled);
    option->fontMetrics = fontMetrics();
    // The current title is drawn selected, and sunken as well while its menu is open. The focus
    // flag below goes to every title as long as any is current.
    if (title == current_) {
        option->state |= QStyle::State_Selected;
        if (openMenu())
            option->state |= QStyle::State_Sunken;
    }
    if (current_)
        option->state |= QStyle::State_HasFocus;
    option->menuRect = rect();
    option->menuItemType = QStyleOptionMenuItem::Normal;
    option->checkType = QStyleOptionMenuItem::NotCheckable;
    option->text = title->text();
    option->icon = title->icon();
}

void MenuBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRegion emptyArea(rect());
    const QList<QAction*> titles = actions();
    const std::vector<QRect>& all = rects();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].isEmpty())
            continue;
        // Each title's area is taken out of the region, and what remains at the end is filled as
        // empty area.
        emptyArea -= all[i];
        QStyleOptionMenuItem option;
        initStyleOption(&option, titles[static_cast<qsizetype>(i)]);
        option.rect = all[i];
        painter.setClipRect(all[i]);
        style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, this);
    }
    if (const int frame = metrics().frame) {
        QRegion border(rect());
        border -= rect().adjusted(frame, frame, -frame, -frame);
        painter.setClipRegion(border);
        // Without this the empty area, painted last, would cover the frame.
        emptyArea -= border;
        QStyleOptionFrame option;
        option.rect = rect();
        option.palette = palette();
        option.state = QStyle::State_None;
        option.lineWidth = frame;
        option.midLineWidth = 0;
        style()->drawPrimitive(QStyle::PE_PanelMenuBar, &option, &painter, this);
    }
    painter.setClipRegion(emptyArea);
    QStyleOptionMenuItem empty;
    empty.palette = palette();
    empty.state = QStyle::State_None;
    empty.menuItemType = QStyleOptionMenuItem::EmptyArea;
    empty.checkType = QStyleOptionMenuItem::NotCheckable;
    empty.rect = rect();
    empty.menuRect = rect();
    style()->drawControl(QStyle::CE_MenuBarEmptyArea, &empty, &painter, this);
}

void MenuBar::resizeEvent(QResizeEvent*)
{
    // Must come before the comparison below, which needs the titles' places at the new width.
    rectsWidth_ = -1;
    // A menu stays under its title: where the new width moves the title, the menu goes.
    if (openMenu() && onScreen(current_) != openTitle_)
        leave();
}

void MenuBar::actionEvent(QActionEvent* event)
{
    rectsWidth_ = -1;
    // A removed title cannot stay current, so its menu is closed and the selection cleared.
    if (event->type() == QEvent::ActionRemoved && event->action() == current_)
        leave();
    updateGeometry();
    update();
}

void MenuBar::changeEvent(QEvent* event)
{
    switch (event->type()) {
    // If the font really changes, setFont brings a FontChange event here, and that case discards
    // the layout.
    case QEvent::ApplicationFontChange: setFont(QApplication::font("QMenuBar")); break;
    case QEvent::ApplicationPaletteChange: setPalette(QApplication::palette("QMenuBar")); break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        rectsWidth_ = -1;
        updateGeometry();
        break;
    default: break;
    }
    QWidget::changeEvent(event);
}

void MenuBar::select(QAction* title)
{
    // Mouse moves within one title end here, without another repaint, hint or focus notice.
    if (title == current_)
        return;
    const bool wasSelected = current_ != nullptr;
    current_ = title;
    update();
    // The hint of the highlighted row goes, as when Qt's bar selects a title.
    if (title) {
        title->showStatusText(this);
    } else if (wasSelected) {
        QStatusTipEvent tip{QString()};
        QCoreApplication::sendEvent(this, &tip);
    }
    announceFocus();
}

QAction* MenuBar::focusedTitle() const
{
    // While a menu is open the focus is among its rows, so no title reports it.
    return keyboardMode_ && !openMenu() ? current_.data() : nullptr;
}

void MenuBar::announceFocus()
{
    QAction* title = focusedTitle();
    if (!title || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // The child number is the index in actions(), the same numbering AccessibleActionList::child
    // uses.
    focus.setChild(static_cast<int>(actions().indexOf(title)));
    QAccessible::updateAccessibility(&focus);
}

void MenuBar::toggleKeyboardMode()
{
    if (keyboardMode_) {
        leave();
        return;
    }
    // Set before select, whose focus notice is sent only in keyboard mode.
    keyboardMode_ = true;
    select(neighbour(nullptr, +1)); // the first title
    update();
}

void MenuBar::moveSelection(int step)
{
    select(neighbour(current_, step));
}

void MenuBar::setActiveAction(QAction* title)
{
    if (title)
        open(title, false);
    else
        leave();
}

void MenuBar::open(QAction* title, bool firstRow)
{
    if (!title)
        return;
    QMenu* menu = title->menu();
    // The title's menu is open already; going on would close it and pop it up again.
    if (title == current_ && menu && menu == openMenu())
        return;
    // Closing comes before selecting, since openMenu looks at the current title. A title that is
    // disabled or has no menu is still highlighted, with nothing opened.
    closeMenus();
    select(title);
    update();
    if (!menu || !title->isEnabled() || !menu->isEnabled())
        return;
    // Stored before menuArea reads it to find the screen; resizeEvent later compares it with the
    // title's new place.
    openTitle_ = onScreen(title);
    if (auto* barMenu = qobject_cast<BarMenu*>(menu))
        barMenu->placeUnder(openTitle_, menuArea());
    // QRect's bottom is its last row of pixels: a title at y 0 and 24 high ends at 23, so the menu
    // starts at 24.
    menu->popup(openTitle_.bottomLeft() + QPoint(0, 1));
    if (firstRow && menu->isVisible())
        highlightFirstRow(*menu);
}

void MenuBar::highlightFirstRow(QMenu& menu)
{
    // As Down in the menu does: the first row that can be highlighted, its submenu shut.
    // (QMenu::setActiveAction would open that submenu at once.)
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&menu, &down);
}

QRect MenuBar::menuArea() const
{
    // On Wayland the window does not know where it is on the screen: the compositor tells where
    // its popups may go.
    if (const std::optional<QRect> popups = waylandPopupArea(window()->windowHandle()))
        return *popups;
    const QScreen* screen = QGuiApplication::screenAt(openTitle_.center());
    return (screen ? screen : this->screen())->availableGeometry();
}

void MenuBar::closeMenus()
{
    // Hiding a menu calls menuHidden, which would clear the selection; the flag leaves that to the
    // caller. The rollback restores the earlier value on every way out.
    const QScopedValueRollback<bool> closing(closing_, true);
    // A press on the bar that closes them is not handed on to what lies under it.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        // Popups go from the topmost down, so submenus close before the menu that opened them. A
        // popup that is not the bar's own ends the loop, as does one that stays visible, which
        // would otherwise make it endless.
        if (!menus_.contains(qobject_cast<QMenu*>(popup)))
            break;
        popup->setAttribute(Qt::WA_NoMouseReplay);
        popup->hide();
        if (popup->isVisible())
            break;
    }
}

void MenuBar::menuHidden(const QMenu& menu)
{
    // Handles a menu that closes other than through closeMenus. A submenu that hides leaves the
    // bar as it is, because it is not the current title's menu.
    if (!closing_ && current_ && current_->menu() == &menu)
        rest(true);
}

void MenuBar::leave()
{
    // Asked before closing, because afterwards openMenu would say that nothing was open.
    const bool toldOfFocus = openMenu() || focusedTitle();
    closeMenus();
    rest(toldOfFocus);
}

void MenuBar::backToTitle()
{
    closeMenus();
    // closeMenus keeps the current title. The focus notice needs both the menu shut and keyboard
    // mode on, hence this order.
    keyboardMode_ = true;
    announceFocus();
    update();
}

void MenuBar::closeUnderTheMouse()
{
    // Remembered because rest clears the selection. The title is then selected again as merely
    // hot, outside keyboard mode.
    QAction* title = current_;
    closeMenus();
    rest(true);
    select(title);
}

void MenuBar::rest(bool toldOfFocus)
{
    keyboardMode_ = false;
    select(nullptr);
    if (toldOfFocus && QAccessible::isActive()) {
        // Assistive technology is told where the focus returns to: the focus widget if it is in
        // this window, otherwise the window itself.
        QWidget* focus = QApplication::focusWidget();
        QAccessibleEvent back(focus && focus->window() == window() ? focus : window(),
                              QAccessible::Focus);
        QAccessible::updateAccessibility(&back);
    }
    update();
}

void MenuBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (QAction* title = actionAt(event->position().toPoint()))
        open(title, false);
    else
        leave();
}

void MenuBar::mouseMoveEvent(QMouseEvent* event)
{
    if (openMenu())
        return;
    QAction* title = actionAt(event->position().toPoint());
    // In keyboard mode a mouse off the titles does not take the selection away; over a title it
    // does move it.
    if (title || !keyboardMode_)
        select(title);
}

void MenuBar::leaveEvent(QEvent*)
{
    // An open menu or keyboard mode keeps its title highlighted after the mouse has left the bar.
    if (!openMenu() && !keyboardMode_)
        select(nullptr);
}

} // namespace app
