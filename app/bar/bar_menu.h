#pragma once

#include <QMenu>

namespace app {

// A menu that the bar opens under one of its titles. The bar says where the title is and how
// much of the screen there is (placeUnder) before the menu pops up; as it shows, before its
// window maps, the menu takes the place that menuPlacement gives its size there.
//
// Qt's menu scrolls only where Qt cuts it itself, that is where it is taller than the whole
// screen. A menu that its place cuts shorter than it is tells Qt, while it pops up, that it is
// taller than the screen: Qt then makes it scroll, and the menu keeps the shorter place.
class BarMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;

    // Where the next popup goes: under (or above) `title` within `area`, in the screen's
    // coordinates. Popped up without it (a submenu), the menu goes where Qt puts it.
    void placeUnder(const QRect& title, const QRect& area);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    QRect place() const;

    QRect title_; // until the menu shows under it
    QRect area_;
};

} // namespace app
