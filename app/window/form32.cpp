#include "app/window/form32.h"

#include "app/accessibility/accessible_menu_row.h"
#include "app/accessibility/submenu_notices.h"
#include "app/bar/menu_bar.h"
#include "app/bar/menu_bar_keys.h"
#include "app/bar/wayland_popup_parents.h"
#include "app/binding/all_rows_for_tools.h"
#include "app/binding/image_column_options.h"
#include "app/binding/menu_bar_sync.h"
#include "app/binding/menu_help_requests.h"
#include "app/binding/menu_hints.h"
#include "app/keys/shortcut_filter.h"
#include "app/window/dpi_scaling.h"
#include "images/design_density.h"
#include "images/image_list.h"
#include "images/menu_row_style.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <cmath>

namespace app {

// The density of the screen nearest to `point`, the primary screen first among equals.
static int screenDpiNear(QPoint point)
{
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.removeOne(primary);
        screens.prepend(primary);
    }
    QList<QRect> areas;
    for (const QScreen* screen : screens)
        areas.append(screen->geometry());
    const int nearest = nearestScreen(areas, point);
    return nearest >= 0 ? static_cast<int>(std::lround(screens[nearest]->logicalDotsPerInch()))
                        : images::kDesignPixelsPerInch;
}

TForm32::TForm32(FormContents contents)
    : settings_(std::move(contents.settings)), mainMenu_(std::move(contents.mainMenu)),
      menuImages_(std::move(contents.menuImages))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QString::fromStdString(contents.name));
    setWindowTitle(QString::fromStdString(settings_.caption));

    // Scaled from the density the definition was made at to that of the screen under
    // (Left + 1, Top + 1); Left and Top do not place the window.
    targetDpi_ = screenDpiNear(QPoint(settings_.left + 1, settings_.top + 1));
    const int dpi = settings_.pixelsPerInch;
    const int clientWidth = images::ScaleForDpi(settings_.clientWidth, targetDpi_, dpi);
    const int clientHeight = images::ScaleForDpi(settings_.clientHeight, targetDpi_, dpi);
    fontHeight_ = images::ScaleForDpi(settings_.fontHeight, targetDpi_, dpi);

    setCentralWidget(makeClientArea());

    // The menu bar is part of the window before its size is fixed. A narrow window gives it more
    // rows and the client area what they leave, down to nothing: the layout sets the window no
    // minimum size (the bar's rows at the least width would be one).
    bar_ = new MenuBar(this);
    setMenuWidget(bar_);
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // The list is bound as the definition binds it (the main menu's Images): with a list, the
    // system draws every row below the bar; without, the toolkit does, but a record's own bitmap.
    const images::TImageList* bound = mainMenu_->Images() ? menuImages_.get() : nullptr;
    imageColumns_ = std::make_unique<ImageColumnOptions>(bound);
    rowStyle_ =
        std::make_unique<images::MenuRowStyle>(bound ? images::MenuRowStyle::Drawing::WholeRows
                                                     : images::MenuRowStyle::Drawing::PicturesOnly);
    sync_ = new MenuBarSync(*mainMenu_, *bar_, *imageColumns_, *rowStyle_);
    // What watches the bar's menus, in the order it sees their events, before the bar's own
    // navigation: the help requests (F1), the hints, what assistive technology is told of a
    // submenu opening (MenuBar::attach gives the order).
    new SubmenuNotices(*bar_);
    hints_ = new MenuHints(*sync_, *bar_);
    helpRequests_ = new MenuHelpRequests(*sync_, *bar_);
    sync_->build();
    allRowsForTools_ = std::make_unique<AllRowsForTools>(*sync_);

    applyClientSize(clientWidth, clientHeight);
    // The native window, hidden, at its final size. The keys of the window reach it before any
    // widget of the window, once each: the window's key handling sits there.
    winId();
    shortcuts_ = new ShortcutFilter(*this, *mainMenu_);
    new MenuBarKeys(*windowHandle(), *bar_);
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        new WaylandPopupParents(*this, *bar_);
}

QWidget* TForm32::makeClientArea()
{
    // The client area holds nothing; it carries the window's font and its face colour.
    auto* client = new QWidget(this);
    client->setObjectName("clientArea");
    client->setAutoFillBackground(true);
    QPalette palette = client->palette();
    const QPalette::ColorRole role = settings_.color == "clWindow"       ? QPalette::Base
                                     : settings_.color == "clWindowText" ? QPalette::Text
                                                                         : QPalette::Button;
    palette.setColor(QPalette::Window, QApplication::palette().color(role));
    client->setPalette(palette);
    QFont font(QString::fromStdString(settings_.fontName));
    font.setPixelSize(std::max(1, std::abs(fontHeight_)));
    font.setBold(settings_.fontBold);
    font.setItalic(settings_.fontItalic);
    font.setUnderline(settings_.fontUnderline);
    font.setStrikeOut(settings_.fontStrikeOut);
    client->setFont(font);
    return client;
}

TForm32::~TForm32()
{
    // The bar's menus show the menu's records and the sync observes them: they go while the
    // records still exist, not later with the window's children (the members, the menu among
    // them, are destroyed before the base's children).
    allRowsForTools_.reset();
    delete bar_;
    bar_ = nullptr;
    sync_ = nullptr;
    hints_ = nullptr;
    helpRequests_ = nullptr;
}

void TForm32::applyClientSize(int width, int height)
{
    // Width first, then the height with the bar as it lays out at that width (titles may wrap).
    resize(width, height + bar_->heightForWidth(width));
}

void TForm32::closeEvent(QCloseEvent* event)
{
    // Nobody can refuse: the main window closing ends the application.
    event->accept();
    QCoreApplication::quit();
}

} // namespace app
