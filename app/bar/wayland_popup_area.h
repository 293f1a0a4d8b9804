#pragma once

#include <QRect>
#include <optional>

class QWindow;

namespace app {

// Where the compositor lets the popups of `parent` (a shown window) go, in the coordinates Qt
// gives those popups' places in; none off Wayland, without a window, or when the compositor does
// not answer within a second.
//
// A Wayland client is not told where its window is, and Qt 6.4 places a toplevel at its screen's
// corner: a menu placed on the screen as Qt sees it is placed in the wrong spot, and the
// compositor moves whatever then stands out of the output back in, over its title and the bar.
// Qt's popups ask for a place as a point in the parent window (anchor rect 1x1, gravity
// bottom-right, slide and flip allowed), and Qt 6.4 neither lets a program set these nor reads
// where the compositor put a popup (xdg_popup.configure). So this asks the compositor itself,
// with a popup of its own that is never drawn: one as large as the screen, at the window's
// corner, that may slide and be cut, comes back as the area the compositor keeps popups in.
// Placed in there, a menu's place fits, and the compositor keeps it.
std::optional<QRect> waylandPopupArea(QWindow* parent);

} // namespace app
