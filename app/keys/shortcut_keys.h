#pragma once

#include "menu/menu_item.h"

#include <Qt>
#include <QtGlobal>

class QKeyEvent;

namespace app {

// The shortcut code of a key press: the key's virtual-key code, plus 0x2000 for Shift, 0x4000
// for Ctrl and 0x8000 for Alt. 0 when the key has no code.
//
// Letters follow the layout (Qt's key); the digit row and the punctuation keys are known by
// their place on the keyboard (the X keycode), so that Shift+1 is Shift plus the key "1" on any
// layout; keypad digits arrive as their own keysyms.
menu::TShortCut shortCutFromKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 scanCode,
                                quint32 keysym);
menu::TShortCut shortCutFromKeyEvent(const QKeyEvent& event);

// Whether a key press came with AltGr held: Qt's group switch, or the X state bit of
// ISO_Level3_Shift (where Qt reports no modifier for it).
bool altGrInKeyEvent(const QKeyEvent& event);

} // namespace app
