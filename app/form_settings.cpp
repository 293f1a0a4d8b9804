/*
 * Turns one node's property list into a FormSettings by walking the properties in order and
 * matching each name, case-sensitively, against a fixed chain. A SettingReader built for each
 * property converts the value and is given the limits it must keep to. A setting the node leaves
 * out keeps the default from the struct, and if a name occurs twice the later value stands.
 */
#include "app/form_settings.h"

#include "menu/definition_values.h"

namespace app {

using menu::DefinitionProperty;
using menu::SettingReader;

// Shared by Color and Font.Color, so both accept the same three names. The colour stays a name
// here and is not resolved to a value.
static std::string colorName(const SettingReader& setting)
{
    const std::string name = setting.identifier();
    if (name != "clBtnFace" && name != "clWindow" && name != "clWindowText")
        setting.fail("unknown colour '" + name + "'");
    return name;
}

FormSettings readFormSettings(const menu::Definition& definition, const menu::DefinitionNode& node)
{
    FormSettings s;
    for (const DefinitionProperty& property : node.properties) {
        const SettingReader setting(definition, node, property);
        const std::string& name = property.name;
        // Positions may be negative, while the client sizes below start at 0. All the bounds fit
        // in an int, so the casts lose nothing.
        if (name == "Left")
            s.left = static_cast<int>(setting.integer(-32768, 32767));
        else if (name == "Top")
            s.top = static_cast<int>(setting.integer(-32768, 32767));
        else if (name == "Caption")
            s.caption = setting.string();
        else if (name == "ClientWidth")
            s.clientWidth = static_cast<int>(setting.integer(0, 32767));
        else if (name == "ClientHeight")
            s.clientHeight = static_cast<int>(setting.integer(0, 32767));
        else if (name == "Color")
            s.color = colorName(setting);
        else if (name == "Font.Charset") {
            s.fontCharset = setting.identifier();
            // The name is stored before this check, but s is local, so an exception from fail
            // discards it with the rest.
            if (s.fontCharset != "DEFAULT_CHARSET" && s.fontCharset != "ANSI_CHARSET")
                setting.fail("unknown character set '" + s.fontCharset + "'");
        } else if (name == "Font.Color")
            s.fontColor = colorName(setting);
        else if (name == "Font.Height")
            s.fontHeight = static_cast<int>(setting.integer(-1000, 1000));
        else if (name == "Font.Name")
            s.fontName = setting.string();
        else if (name == "Font.Style") {
            // The items are read from the raw value below, so its kind has to be checked first.
            if (setting.raw().kind != menu::DefinitionValue::Kind::Set)
                setting.fail("'Font.Style' takes a set such as [fsBold]");
            // The set replaces all four flags: [fsBold, fsItalic] leaves underline and strikeout
            // false, and an empty set clears every style.
            s.fontBold = s.fontItalic = s.fontUnderline = s.fontStrikeOut = false;
            for (const std::string& style : setting.raw().items) {
                if (style == "fsBold")
                    s.fontBold = true;
                else if (style == "fsItalic")
                    s.fontItalic = true;
                else if (style == "fsUnderline")
                    s.fontUnderline = true;
                else if (style == "fsStrikeOut")
                    s.fontStrikeOut = true;
                else
                    setting.fail("unknown font style '" + style + "'");
            }
        } else if (name == "Menu")
            s.menu = setting.identifier();
        else if (name == "OldCreateOrder")
            s.oldCreateOrder = setting.boolean();
        else if (name == "PixelsPerInch")
            s.pixelsPerInch = static_cast<int>(setting.integer(1, 10000));
        else if (name == "TextHeight")
            s.textHeight = static_cast<int>(setting.integer(0, 10000));
        else
            setting.unknown();
    }
    return s;
}

} // namespace app
