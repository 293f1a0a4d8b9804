#pragma once

#include "menu/definition_reader.h"

#include <string>

namespace app {

// The main window's own settings as its definition stores them.
struct FormSettings {
    int left = 0;
    int top = 0;
    std::string caption;
    int clientWidth = 0;
    int clientHeight = 0;
    std::string color = "clBtnFace";
    std::string fontName = "Tahoma";
    int fontHeight = -11;
    std::string fontCharset = "DEFAULT_CHARSET";
    std::string fontColor = "clWindowText";
    bool fontBold = false;
    bool fontItalic = false;
    bool fontUnderline = false;
    bool fontStrikeOut = false;
    std::string menu; // name of the component that becomes the menu bar
    bool oldCreateOrder = false;
    int pixelsPerInch = 96;
    int textHeight = 13;

    bool operator==(const FormSettings&) const = default;
};

// Reads the settings of the window's own component; an unknown setting or a bad value is an
// EReadError naming its line.
FormSettings readFormSettings(const menu::Definition& definition, const menu::DefinitionNode& node);

} // namespace app
