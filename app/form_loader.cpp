/*
 * Builds a window's contents from its definition text. readFormContents parses the text, applies
 * the overlay if there is one and passes the tree to loadFormContents, which creates the
 * components and then ties them together by name. File names met in the definition are resolved by
 * the function that resourceFiles returns. An error at any step ends the load by exception, so a
 * caller never gets half-filled contents.
 */
#include "app/form_contents.h"

#include "app/resource_data.h"
#include "images/image_list.h"
#include "menu/definition_values.h"
#include "menu/errors.h"
#include "menu/menu_loader.h"

namespace app {

menu::DefinitionFiles resourceFiles()
{
    return [](const std::string& name) -> std::optional<menu::DefinitionBytes> {
        const auto resource = readResource(QStringLiteral(":/") + QString::fromStdString(name));
        if (!resource)
            return std::nullopt;
        const auto* data = reinterpret_cast<const std::uint8_t*>(resource->bytes.constData());
        const auto size = static_cast<std::size_t>(resource->bytes.size());
        // Static bytes are handed on by pointer. Others belong to the local resource object, which
        // is gone when the lambda returns, so they are copied.
        if (resource->isStatic)
            return menu::DefinitionBytes::Lent(data, size);
        return menu::DefinitionBytes(std::vector<std::uint8_t>(data, data + size));
    };
}

namespace {

// Goes through the settings in order and fails on one it does not know. The list exists only once
// a Bitmap has been read, hence the check after the loop.
std::unique_ptr<images::TImageList> loadImageList(const menu::Definition& definition,
                                                  const menu::DefinitionNode& node)
{
    std::unique_ptr<images::TImageList> list;
    for (const menu::DefinitionProperty& property : node.properties) {
        const menu::SettingReader setting(definition, node, property);
        if (property.name == "Left" || property.name == "Top") {
            setting.integer(-32768, 32767); // the designer's position: no effect at run time
        } else if (property.name == "Bitmap") {
            if (setting.raw().kind != menu::DefinitionValue::Kind::Binary)
                setting.fail("'Bitmap' takes binary data or {file 'name'}");
            const auto& bytes = setting.raw().bytes;
            const auto* data = reinterpret_cast<const char*>(bytes.data());
            const auto size = static_cast<qsizetype>(bytes.size());
            // The list keeps its stream and reads each picture when it is first drawn: lent
            // bytes last as long as the program, held ones go with the definition.
            try {
                // fromRawData makes no copy, while the other branch makes a deep one. A stream
                // that cannot be read is reported again through the setting, so that the error is
                // tied to this property.
                list = std::make_unique<images::TImageList>(images::TImageList::FromStream(
                    bytes.lent() ? QByteArray::fromRawData(data, size) : QByteArray(data, size)));
            } catch (const menu::EReadError& error) {
                setting.fail(error.what());
            }
        } else {
            setting.unknown();
        }
    }
    if (!list)
        menu::FailDefinition(definition, node, node.line, "an image list without its images");
    return list;
}

} // namespace

// These are defaulted here and not in the header, where TImageList is only declared: unique_ptr
// needs the complete type to delete it.
FormContents::FormContents() = default;
FormContents::FormContents(FormContents&&) noexcept = default;
FormContents& FormContents::operator=(FormContents&&) noexcept = default;
FormContents::~FormContents() = default;

// The definition must have a root, which is dereferenced unchecked.
FormContents loadFormContents(const menu::Definition& definition)
{
    const menu::DefinitionNode& root = *definition.root;
    if (root.className != "TForm32")
        menu::FailDefinition(definition, root, root.line,
                             "the window's class is TForm32, not " + root.className);
    FormContents contents;
    contents.name = root.name;
    contents.settings = readFormSettings(definition, root);

    // Owned components, then the references between them.
    std::string menuImages;
    // The components may come in either order: menuImages only keeps the name the main menu asks
    // for, and it is looked up after the loop. With the menu first and its image list second, the
    // list does not exist yet when the name is read.
    for (const auto& child : root.children) {
        if (child->className == "TMainMenu") {
            if (contents.mainMenu)
                menu::FailDefinition(definition, *child, child->line,
                                     "the window holds one main menu");
            contents.mainMenu = std::make_unique<menu::TMainMenu>();
            contents.mainMenu->Items().SetName(child->name);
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
    // The empty test is needed because an unnamed main menu would otherwise match an empty Menu
    // setting.
    if (settings.menu.empty() || !contents.mainMenu ||
        contents.mainMenu->Items().Name() != settings.menu)
        menu::FailDefinition(definition, root, root.line,
                             "the window's Menu names no main menu of the window");
    // An image list that the menu does not name is no error; it stays in the contents, unattached.
    if (!menuImages.empty() &&
        (!contents.menuImages || contents.menuImages->name != menuImages))
        menu::FailDefinition(definition, root, root.line,
                             "the main menu's Images names no image list of the window");
    // The menu gets a plain pointer and the contents keep ownership. Moving the contents leaves
    // the list at the same address, so the pointer still holds.
    if (!menuImages.empty())
        contents.mainMenu->SetImages(contents.menuImages.get());
    return contents;
}

FormContents readFormContents(std::string_view text, std::string source,
                              const menu::DefinitionFiles& files,
                              const std::optional<FormOverlay>& overlay)
{
    // The overlay goes in before loading, so the reference checks see the amended tree: an Images
    // name in the text can be met by a list that only the overlay brings.
    menu::Definition definition = menu::ReadDefinition(text, std::move(source), files);
    if (overlay)
        menu::ApplyOverlay(definition, overlay->text, overlay->source, files);
    return loadFormContents(definition);
}

} // namespace app
