#include "app/bar/menu_bar.h"

#include "app/bar/bar_menu.h"
#include "app/bar/menu_bar_style.h"
#include "app/bar/menu_placement.h"
#include "app/bar/wayland_popup_area.h"

#include <QAccessible>
#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace app {

MenuBar::MenuBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("menuBar"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    // A title under the mouse is hot while no menu is open.
    setMouseTracking(true);
    // The application's look, with hot titles.
    auto* style = new MenuBarStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(this);
    setStyle(style);
    // The desktop gives menu bars a font and palette of their own (KDE's menuFont, say), by the
    // class name of Qt's bar.
    setFont(QApplication::font("QMenuBar"));
    setPalette(QApplication::palette("QMenuBar"));
}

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
    const QList<QAction*> titles = actions();
    std::vector<QSize> sizes(static_cast<std::size_t>(titles.size()));
    int rowHeight = 0;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QAction* title = titles[i];
        if (title->isVisible() && !title->isSeparator())
            sizes[static_cast<std::size_t>(i)] = titleSize(title);
        rowHeight = std::max(rowHeight, sizes[static_cast<std::size_t>(i)].height());
    }
    // In order, as many on a row as fit; a title wider than the bar has a row of its own.
    const int left = m.frame + m.hmargin + m.spacing;
    const int right = width - m.frame - m.hmargin;
    const int top = m.frame + m.vmargin;
    std::vector<QRect> rects(sizes.size());
    int x = left;
    int y = top;
    bool any = false;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i].isEmpty())
            continue;
        if (x > left && x + sizes[i].width() > right) {
            x = left;
            y += rowHeight;
        }
        rects[i] = QStyle::visualRect(layoutDirection(), QRect(0, 0, width, 1 << 16),
                                      QRect(QPoint(x, y), QSize(sizes[i].width(), rowHeight)));
        x += sizes[i].width() + m.spacing;
        any = true;
    }
    if (height)
        *height = barHeight(any ? y - top + rowHeight : 0);
    return rects;
}

const std::vector<QRect>& MenuBar::rects() const
{
    if (rectsWidth_ != width()) {
        rects_ = layOut(width(), nullptr);
        rectsWidth_ = width();
    }
    return rects_;
}

int MenuBar::heightForWidth(int width) const
{
    int height = 0;
    layOut(width, &height);
    return height;
}

QSize MenuBar::sizeHint() const
{
    // Every title on one row.
    ensurePolished();
    const Metrics m = metrics();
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
    const qsizetype index = actions().indexOf(const_cast<QAction*>(title));
    const std::vector<QRect>& all = rects();
    return index >= 0 && static_cast<std::size_t>(index) < all.size()
               ? all[static_cast<std::size_t>(index)]
               : QRect();
}

QAction* MenuBar::actionAt(QPoint point) const
{
    const QList<QAction*> titles = actions();
    const std::vector<QRect>& all = rects();
    for (std::size_t i = 0; i < all.size() && i < static_cast<std::size_t>(titles.size()); ++i)
        if (all[i].contains(point))
            return titles[static_cast<qsizetype>(i)];
    return nullptr;
}

QList<QAction*> MenuBar::shownTitles() const
{
    QList<QAction*> shown;
    for (QAction* title : actions())
        if (!actionGeometry(title).isEmpty())
            shown.append(title);
    return shown;
}

QAction* MenuBar::neighbour(QAction* title, int step) const
{
    const QList<QAction*> shown = shownTitles();
    if (shown.isEmpty())
        return nullptr;
    const qsizetype at = shown.indexOf(title);
    if (at < 0)
        return shown.constFirst();
    const qsizetype count = shown.size();
    return shown[((at + step) % count + count) % count];
}

void MenuBar::clear()
{
    for (QAction* title : actions())
        removeAction(title);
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
    if (title == current_) {
        option->state |= QStyle::State_Selected;
        if (openMenu_)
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
    rectsWidth_ = -1;
    // A menu stays under its title: where the new width moves the title, the menu goes.
    if (openMenu_ && current_ &&
        QRect(mapToGlobal(actionGeometry(current_).topLeft()), actionGeometry(current_).size()) !=
            openTitle_)
        closeMenu(AfterClose::Leave);
}

void MenuBar::actionEvent(QActionEvent* event)
{
    rectsWidth_ = -1;
    if (event->type() == QEvent::ActionRemoved && event->action() == current_) {
        if (openMenu_ && openMenu_ == current_->menu())
            closeMenu(AfterClose::Leave);
        else
            leave();
    }
    updateGeometry();
    update();
}

void MenuBar::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ApplicationFontChange: setFont(QApplication::font("QMenuBar")); break;
    case QEvent::ApplicationPaletteChange: setPalette(QApplication::palette("QMenuBar")); break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        rectsWidth_ = -1;
        updateGeometry();
        break;
    default: break;
    }
    QWidget::changeEvent(event);
}

bool MenuBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildPolished:
        // Every menu of the bar is navigated by it, its submenus too: a menu is polished before it
        // first shows, so the filter is there before any key or mouse event can reach it.
        if (auto* menu = qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child()))
            menu->installEventFilter(this);
        break;
    default: break;
    }
    return QWidget::event(event);
}

void MenuBar::select(QAction* title)
{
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
    return keyboardMode_ && !openMenu_ ? current_.data() : nullptr;
}

void MenuBar::announceFocus()
{
    QAction* title = focusedTitle();
    if (!title || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(static_cast<int>(actions().indexOf(title)));
    QAccessible::updateAccessibility(&focus);
}

void MenuBar::toggleKeyboardMode()
{
    if (keyboardMode_)
        leave();
    else
        enterKeyboardMode(neighbour(nullptr, +1)); // the first title
}

void MenuBar::enterKeyboardMode(QAction* title)
{
    // The bar takes no focus of Qt's: the window's keys reach it through MenuBarKeys, and
    // assistive technology hears of the title alone (Qt would tell it of the bar itself first,
    // and on leaving of the bar again).
    keyboardMode_ = true;
    if (title == current_)
        announceFocus();
    else
        select(title);
    update();
}

void MenuBar::leave(bool menuWasOpen)
{
    const bool toldOfFocus = menuWasOpen || focusedTitle();
    keyboardMode_ = false;
    select(nullptr);
    // The focus that assistive technology was told of, a title's or a row's, goes back to what
    // has the keyboard.
    if (toldOfFocus && QAccessible::isActive()) {
        QWidget* focus = QApplication::focusWidget();
        QAccessibleEvent back(focus && focus->window() == window() ? focus : window(),
                              QAccessible::Focus);
        QAccessible::updateAccessibility(&back);
    }
    update();
}

void MenuBar::setActiveAction(QAction* title)
{
    if (title)
        open(title, false);
    else if (openMenu_)
        closeMenu(AfterClose::Leave);
    else
        leave();
}

void MenuBar::open(QAction* title, bool firstRow)
{
    if (!title)
        return;
    QMenu* menu = title->menu();
    if (openMenu_ && openMenu_ == menu && current_ == title)
        return;
    if (openMenu_)
        closeMenu(AfterClose::Stay);
    select(title);
    if (!menu || !title->isEnabled() || !menu->isEnabled()) {
        update();
        return; // a disabled title is selected and opens nothing
    }
    openMenu_ = menu;
    afterClose_ = AfterClose::Leave; // a choice, a click elsewhere, a closing from outside
    update();
    openTitle_ = QRect(mapToGlobal(actionGeometry(title).topLeft()), actionGeometry(title).size());
    if (auto* barMenu = qobject_cast<BarMenu*>(menu))
        barMenu->placeUnder(openTitle_, menuArea());
    menu->popup(openTitle_.bottomLeft() + QPoint(0, 1));
    if (firstRow && openMenu_ == menu)
        highlightFirstRow(*menu);
}

void MenuBar::highlightFirstRow(QMenu& menu)
{
    // As Down in the menu does: the first row that can be highlighted, its submenu shut.
    // (QMenu::setActiveAction would open that submenu at once.)
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&menu, &down);
}

void MenuBar::closeMenu(AfterClose after)
{
    if (!openMenu_)
        return;
    afterClose_ = after;
    // The innermost first, down to the title's menu, whose hiding ends the loop (menuClosed).
    // Hidden, not closed: closing a window destroys its native window. A press on the bar that
    // closes them is not handed on to what lies under it.
    while (openMenu_) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) {
            menuClosed();
            break;
        }
        popup->setAttribute(Qt::WA_NoMouseReplay);
        popup->hide();
        if (popup->isVisible())
            break;
    }
}

void MenuBar::menuClosed()
{
    openMenu_ = nullptr;
    const AfterClose after = afterClose_;
    afterClose_ = AfterClose::Leave;
    switch (after) {
    case AfterClose::Stay: break;
    case AfterClose::Keyboard: enterKeyboardMode(current_); break;
    case AfterClose::Hot: {
        // The mouse is on the title: it stays hot, and the keyboard goes back.
        QAction* title = current_;
        leave(true);
        select(title);
        break;
    }
    case AfterClose::Leave: leave(true); break;
    }
    update();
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

bool MenuBar::eventFilter(QObject* watched, QEvent* event)
{
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || !openMenu_)
        return false;
    switch (event->type()) {
    case QEvent::Hide:
        if (menu == openMenu_)
            menuClosed();
        return false;
    case QEvent::KeyPress: return menuKeyPress(*menu, static_cast<const QKeyEvent&>(*event));
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return menuMouseEvent(static_cast<const QMouseEvent&>(*event));
    default: return false;
    }
}

bool MenuBar::menuKeyPress(QMenu& menu, const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const bool titleMenu = &menu == openMenu_;
    int k = key.key();
    if (isRightToLeft() && (k == Qt::Key_Left || k == Qt::Key_Right))
        k = k == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
    switch (k) {
    case Qt::Key_Right: {
        // Into the highlighted row's submenu, if it opens one; otherwise to the next title.
        const QAction* row = menu.activeAction();
        if (row && row->isEnabled() && row->menu() && row->menu()->isEnabled())
            return false;
        open(neighbour(current_, +1), true);
        return true;
    }
    case Qt::Key_Left:
        if (!titleMenu)
            return false; // the submenu closes, back to the row that opened it
        open(neighbour(current_, -1), true);
        return true;
    case Qt::Key_Escape:
        if (!titleMenu)
            return false;
        closeMenu(AfterClose::Keyboard);
        return true;
    case Qt::Key_Alt: closeMenu(AfterClose::Leave); return true;
    case Qt::Key_F10:
        // As on the desktops people know: every menu closes and the bar is left.
        if (key.modifiers() & ~Qt::KeypadModifier)
            return false;
        closeMenu(AfterClose::Leave);
        return true;
    default: return false;
    }
}

bool MenuBar::menuMouseEvent(const QMouseEvent& mouse)
{
    const QPoint global = mouse.globalPosition().toPoint();
    // A point over an open menu is that menu's.
    for (const QMenu* open : findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        if (open->isVisible() && open->geometry().contains(global))
            return false;
    const QPoint point = mapFromGlobal(global);
    if (!rect().contains(point) || !isVisible())
        return false;
    QAction* title = actionAt(point);
    if (mouse.type() == QEvent::MouseMove) {
        if (title && title != current_)
            open(title, false);
        return true;
    }
    if (mouse.button() != Qt::LeftButton)
        return true;
    if (!title)
        closeMenu(AfterClose::Leave);
    else if (title == current_)
        closeMenu(AfterClose::Hot);
    else
        open(title, false);
    return true;
}

bool MenuBar::keyboardKey(const QKeyEvent& key)
{
    if (!keyboardMode_ || !current_ || openMenu_ ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    int k = key.key();
    if (isRightToLeft() && (k == Qt::Key_Left || k == Qt::Key_Right))
        k = k == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
    switch (k) {
    case Qt::Key_Left: select(neighbour(current_, -1)); return true;
    case Qt::Key_Right: select(neighbour(current_, +1)); return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: open(current_, true); return true;
    case Qt::Key_Escape: leave(); return true;
    default: return false;
    }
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
    if (openMenu_)
        return;
    QAction* title = actionAt(event->position().toPoint());
    if (title || !keyboardMode_)
        select(title);
}

void MenuBar::leaveEvent(QEvent*)
{
    if (!openMenu_ && !keyboardMode_)
        select(nullptr);
}

} // namespace app
