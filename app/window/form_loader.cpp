/*
 * Builds what the main window is made from out of its textual definition. A base text is read, an
 * optional second text is laid over it, and the merged tree is then turned into window settings, a
 * main menu and an image list. The references between these are resolved last, once each component
 * exists. Names, classes and values that are not known here are reported as failures of the
 * definition, not skipped. Texts and pictures come through lookup functions that the caller passes
 * in; the ones at the end read the program's resources.
 */
#include "app/window/form_loader.h"

#include "app/window/resource_data.h"
#include "images/image_list.h"
#include "menu/definition_values.h"
#include "menu/errors.h"
#include "menu/menu_loader.h"

#include <string_view>

namespace app {

using menu::Definition;
using menu::DefinitionNode;
using menu::DefinitionProperty;
using menu::SettingReader;

namespace {

// Returns the name itself, not a colour. The window maps it to a palette role and takes the button
// face for a name it does not recognise, so a colour added here needs a role there as well.
std::string colorName(const SettingReader& setting)
{
    const std::string name = setting.Identifier();
    if (name != "clBtnFace" && name != "clWindow" && name != "clWindowText")
        setting.Fail("unknown colour '" + name + "'");
    return name;
}

void readFontStyle(const SettingReader& setting, FormSettings& s)
{
    if (setting.Raw().kind != menu::DefinitionValue::Kind::Set)
        setting.Fail("'Font.Style' takes a set such as [fsBold]");
    // The set replaces the style as a whole: [fsItalic] leaves only italic on, and an empty set
    // turns all four off.
    s.fontBold = s.fontItalic = s.fontUnderline = s.fontStrikeOut = false;
    for (const std::string& style : setting.Raw().items) {
        if (style == "fsBold")
            s.fontBold = true;
        else if (style == "fsItalic")
            s.fontItalic = true;
        else if (style == "fsUnderline")
            s.fontUnderline = true;
        else if (style == "fsStrikeOut")
            s.fontStrikeOut = true;
        else
            setting.Fail("unknown font style '" + style + "'");
    }
}

// A property that is absent leaves its field at the default of FormSettings; if one is repeated,
// the later value stands. PixelsPerInch starts at 1 because the window scales its sizes from that
// density. Font.Height may be negative, as the window takes the absolute value of the scaled
// height.
FormSettings readFormSettings(const Definition& definition, const DefinitionNode& node)
{
    FormSettings s;
    for (const DefinitionProperty& property : node.properties) {
        const SettingReader setting(definition, node, property);
        const std::string& name = property.name;
        if (name == "Left")
            s.left = static_cast<int>(setting.Integer(-32768, 32767));
        else if (name == "Top")
            s.top = static_cast<int>(setting.Integer(-32768, 32767));
        else if (name == "Caption")
            s.caption = setting.String();
        else if (name == "ClientWidth")
            s.clientWidth = static_cast<int>(setting.Integer(0, 32767));
        else if (name == "ClientHeight")
            s.clientHeight = static_cast<int>(setting.Integer(0, 32767));
        else if (name == "Color")
            s.color = colorName(setting);
        else if (name == "Font.Charset") {
            // Checked but not kept: the settings get no character set from here.
            const std::string charset = setting.Identifier();
            if (charset != "DEFAULT_CHARSET" && charset != "ANSI_CHARSET")
                setting.Fail("unknown character set '" + charset + "'");
        } else if (name == "Font.Color")
            colorName(setting); // the empty client area draws no text
        else if (name == "Font.Height")
            s.fontHeight = static_cast<int>(setting.Integer(-1000, 1000));
        else if (name == "Font.Name")
            s.fontName = setting.String();
        else if (name == "Font.Style")
            readFontStyle(setting, s);
        else if (name == "Menu")
            s.menu = setting.Identifier();
        else if (name == "OldCreateOrder")
            setting.Boolean(); // the designer's: no effect at run time
        else if (name == "PixelsPerInch")
            s.pixelsPerInch = static_cast<int>(setting.Integer(1, 10000));
        else if (name == "TextHeight")
            setting.Integer(0, 10000); // the designer's: no effect at run time
        else
            setting.Unknown();
    }
    return s;
}

// Only the pictures are taken from the node; the caller sets the list's name.
std::unique_ptr<images::TImageList> loadImageList(const Definition& definition,
                                                  const DefinitionNode& node)
{
    std::unique_ptr<images::TImageList> list;
    for (const DefinitionProperty& property : node.properties) {
        const SettingReader setting(definition, node, property);
        if (property.name == "Left" || property.name == "Top") {
            setting.Integer(-32768, 32767); // the designer's position: no effect at run time
        } else if (property.name == "Bitmap") {
            if (setting.Raw().kind != menu::DefinitionValue::Kind::Binary)
                setting.Fail("'Bitmap' takes binary data or {file 'name'}");
            const auto& bytes = setting.Raw().bytes;
            const auto* data = reinterpret_cast<const char*>(bytes.data());
            const auto size = static_cast<qsizetype>(bytes.size());
            // The list keeps its stream and reads each picture when it is first drawn: lent
            // bytes last as long as the program, held ones go with the definition.
            try {
                // fromRawData refers to the bytes where they are, while the other constructor
                // copies them, so the list never points into a definition that has ended.
                list = std::make_unique<images::TImageList>(images::TImageList::FromStream(
                    bytes.IsLent() ? QByteArray::fromRawData(data, size) : QByteArray(data, size)));
            } catch (const menu::EReadError& error) {
                // The stream's own error knows nothing of the definition; reported through the
                // setting, it is tied to this Bitmap property.
                setting.Fail(error.what());
            }
        } else {
            setting.Unknown();
        }
    }
    // Reached without a list when the node has no Bitmap, for example only Left and Top. The
    // caller uses the result without a null check.
    if (!list)
        menu::FailDefinition(definition, node, node.line, "an image list without its images");
    return list;
}

// What this returns holds a main menu, which the window's constructor dereferences unchecked. The
// image list is optional and may be null.
FormContents loadFormContents(const Definition& definition)
{
    const DefinitionNode& root = *definition.root;
    if (root.className != "TForm32")
        menu::FailDefinition(definition, root, root.line,
                             "the window's class is TForm32, not " + root.className);
    FormContents contents;
    contents.name = root.name;
    contents.settings = readFormSettings(definition, root);

    // Owned components, then the references between them.
    std::string menuImages;
    // The children may come in either order. A menu that stands before its image list cannot be
    // bound to it yet, so only the list's name is remembered in this loop.
    for (const auto& child : root.children) {
        if (child->className == "TMainMenu") {
            if (contents.mainMenu)
                menu::FailDefinition(definition, *child, child->line,
                                     "the window holds one main menu");
            contents.mainMenu = std::make_unique<menu::TMainMenu>();
            // The menu's name is kept on its root item, where the check of the window's Menu below
            // looks for it.
            contents.mainMenu->Items().SetName(child->name);
            // Returns the name given in the menu's Images, empty when the menu uses no list.
            menuImages = menu::LoadMainMenu(definition, *child, *contents.mainMenu);
        } else if (child->className == "TImageList") {
            if (contents.menuImages)
                menu::FailDefinition(definition, *child, child->line,
                                     "the window holds one image list");
            contents.menuImages = loadImageList(definition, *child);
            contents.menuImages->name = child->name;
        } else {
            menu::FailDefinition(definition, *child, child->line,
                                 "unknown component class " + child->className);
        }
    }
    const FormSettings& settings = contents.settings;
    // The test for an empty name comes first: without it, a window with no Menu and a menu with no
    // name would compare equal and pass.
    if (settings.menu.empty() || !contents.mainMenu ||
        contents.mainMenu->Items().Name() != settings.menu)
        menu::FailDefinition(definition, root, root.line,
                             "the window's Menu names no main menu of the window");
    // An empty name is no error: the menu then simply has no images, even if the window holds a
    // list.
    if (!menuImages.empty() && (!contents.menuImages || contents.menuImages->name != menuImages))
        menu::FailDefinition(definition, root, root.line,
                             "the main menu's Images names no image list of the window");
    // The menu gets a plain pointer, and the list stays owned by `contents`. Moving the contents
    // moves the owning pointer, not the list, so the address given here remains right.
    if (!menuImages.empty())
        contents.mainMenu->SetImages(contents.menuImages.get());
    return contents;
}

// A view, not a copy: `carried` has to outlive its use. In loadForm both texts live until the call
// that reads them has returned.
std::string_view textOf(const CarriedText& carried)
{
    return {reinterpret_cast<const char*>(carried.bytes.data()), carried.bytes.size()};
}

// A resource's bytes, lent when it is stored uncompressed (the programs store theirs so).
std::optional<menu::DefinitionBytes> resourceBytes(const std::string& name)
{
    // Names are relative to the resource root: "A.bmp" is read from ":/A.bmp".
    const auto resource = readResource(QStringLiteral(":/") + QString::fromStdString(name));
    if (!resource)
        return std::nullopt;
    const auto* data = reinterpret_cast<const std::uint8_t*>(resource->bytes.constData());
    const auto size = static_cast<std::size_t>(resource->bytes.size());
    if (resource->isStatic)
        return menu::DefinitionBytes::Lent(data, size);
    // Bytes that are not static belong to `resource`, which ends with this function, so they are
    // copied.
    return menu::DefinitionBytes(std::vector<std::uint8_t>(data, data + size));
}

} // namespace

// Defaulted here, where the image list's header is included: destroying a unique_ptr needs the
// complete type.
FormContents::FormContents() = default;
FormContents::FormContents(FormContents&&) noexcept = default;
FormContents& FormContents::operator=(FormContents&&) noexcept = default;
FormContents::~FormContents() = default;

FormContents loadForm(const CarriedTexts& texts, const menu::DefinitionFiles& files)
{
    const std::string name = kDefinitionResource;
    // The base text is required, and its absence ends the load with EResNotFound. The addition
    // below is optional.
    const std::optional<CarriedText> base = texts(name);
    if (!base)
        throw menu::EResNotFound("Resource TForm32 not found");
    // The name a text goes by as its source: its file if it has one, otherwise its resource.
    const auto source = [](const CarriedText& carried, const std::string& resource) {
        return carried.file.empty() ? resource : carried.file;
    };
    Definition definition = menu::ReadDefinition(textOf(*base), source(*base, name), files);
    const std::string additionName = name + ".inherited";
    // The overlay has to be applied before the contents are loaded: they are read from the tree
    // once, and the checks of names and references must see the merged result.
    if (const std::optional<CarriedText> addition = texts(additionName))
        menu::ApplyOverlay(definition, textOf(*addition), source(*addition, additionName), files);
    return loadFormContents(definition);
}

// The function returned captures nothing, so it can be kept and called at any time. A name with no
// resource gives nullopt, which loadForm takes as an error for the base and as no overlay for the
// addition.
CarriedTexts resourceTexts()
{
    return [](const std::string& name) -> std::optional<CarriedText> {
        auto bytes = resourceBytes(name);
        if (!bytes)
            return std::nullopt;
        // The file name stays empty, so loadForm gives the resource's name as the source.
        return CarriedText{std::move(*bytes), {}};
    };
}

// Looks names up under the same root as the texts; an unknown one gives nullopt.
menu::DefinitionFiles resourceFiles()
{
    // A function of its own, apart from the texts' lookup: profiles count the files as pictures.
    return [](const std::string& name) { return resourceBytes(name); };
}

} // namespace app
