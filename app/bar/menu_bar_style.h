#pragma once

#include <QProxyStyle>

namespace app {

// The menu bar's titles as the desktop the menu was made for draws them: a selected title that
// is not pressed (State_Selected without State_Sunken: the bar has the keyboard, or the mouse is
// over it with no menu open) is hot, a box of the highlight's colour over the bar with the
// title's text in the bar's own; a pressed title (its menu open) and every other control are the
// base style's. Qt's Fusion draws a selected title only while it is pressed. A title above the
// bar's last row (its rect ends above the option's menuRect, the bar) has no line under it: the
// line is the bar's lower edge.
class MenuBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

} // namespace app
