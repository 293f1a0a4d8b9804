/*
 * Places a menu under a title of the bar and makes Qt scroll it when that place is too short.
 * placeUnder must come before each such popup, because the size hint and the show event both work
 * from the title it stores.
 */
#include "app/bar/bar_menu.h"

#include "app/bar/menu_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace app {

void BarMenu::placeUnder(const QRect& title, const QRect& area)
{
    title_ = title;
    area_ = area;
    // A drop-down of a menu bar, for the window manager, from its first mapping on.
    setAttribute(Qt::WA_X11NetWmWindowTypeDropDownMenu);
}

QRect BarMenu::place() const
{
    // Calls QMenu's hint explicitly, since the override below calls place and would recurse.
    return menuPlacement(title_, QMenu::sizeHint(), area_);
}

QSize BarMenu::sizeHint() const
{
    QSize size = QMenu::sizeHint();
    if (title_.isNull() || place().height() >= size.height())
        return size;
    const QScreen* screen = QGuiApplication::screenAt(title_.center());
    const int screenHeight = (screen ? screen : this->screen())->geometry().height();
    // A menu 900 high that its place cuts to 600 on a screen 1080 high reports 1081.
    size.setHeight(std::max(size.height(), screenHeight + 1));
    return size;
}

bool BarMenu::event(QEvent* event)
{
    if (event->type() == QEvent::Show && !title_.isNull()) {
        setGeometry(place());
        // Forgotten once used, so a later popup without placeUnder goes where Qt puts it.
        title_ = QRect();
    }
    return QMenu::event(event);
}

} // namespace app
