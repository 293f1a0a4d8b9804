#pragma once

#include <QPalette>
#include <string_view>

class QApplication;

namespace app {

// What the desktop's visual style asks of the programs' look. Qt 6.4's GTK platform theme takes
// only a theme name ending in "-dark" or ":dark" as dark, and gives every other theme, GTK's
// high-contrast ones among them, Fusion's ordinary light palette.
enum class Look {
    Light,               // the style's own palette
    Dark,                // light text on dark rows
    HighContrast,        // black on white; every caption, greyed or not, at 4.5:1 or better
    HighContrastInverse, // white on black, the same
};

// The look of a GTK theme, by its name as GTK_THEME or gtk-theme-name give it ("Name" or
// "Name:variant") and GTK's prefer-dark setting: the high-contrast themes by name, inverse where
// dark is asked for; any other theme dark for a "-dark" name, the ":dark" variant or prefer-dark.
Look lookOfGtkTheme(std::string_view theme, bool preferDark);

// The palette of `look`: `light` itself for Look::Light.
QPalette paletteOf(Look look, const QPalette& light);

// The programs' look: Fusion, in the palette that the desktop's GTK theme asks for where Qt takes
// its platform theme from GTK (the GTK that the theme plugin loaded into the process tells its
// theme and setting); elsewhere Fusion's own.
void setProgramLook(QApplication& application);

} // namespace app
