#include "form32.h"

#include "accessible_menu_row.h"
#include "definition_values.h"
#include "dpi_scaling.h"
#include "errors.h"
#include "image_list.h"
#include "menu_bar_keys.h"
#include "menu_bar_sync.h"
#include "menu_help_requests.h"
#include "menu_hints.h"
#include "menu_loader.h"
#include "resource_data.h"
#include "row_descriptions.h"
#include "shortcut_filter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <cmath>

namespace app {

// The density of the screen nearest to `point`, the primary screen first among equals.
static int screenDpiNear(QPoint point)
{
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.removeOne(primary);
        screens.prepend(primary);
    }
    QList<QRect> areas;
    for (const QScreen* screen : screens)
        areas.append(screen->geometry());
    const int nearest = NearestScreen(areas, point);
    return nearest >= 0 ? static_cast<int>(std::lround(screens[nearest]->logicalDotsPerInch()))
                        : kDesignPixelsPerInch;
}

menu::DefinitionFiles ResourceFiles()
{
    return [](const std::string& name) -> std::optional<menu::DefinitionBytes> {
        const auto resource = ReadResource(QStringLiteral(":/") + QString::fromStdString(name));
        if (!resource)
            return std::nullopt;
        const auto* data = reinterpret_cast<const std::uint8_t*>(resource->bytes.constData());
        const auto size = static_cast<std::size_t>(resource->bytes.size());
        if (resource->isStatic)
            return menu::DefinitionBytes::Lent(data, size);
        return menu::DefinitionBytes(std::vector<std::uint8_t>(data, data + size));
    };
}

static std::unique_ptr<images::TImageList> loadImageList(const menu::Definition& definition,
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

FormContents::FormContents() = default;
FormContents::FormContents(FormContents&&) noexcept = default;
FormContents& FormContents::operator=(FormContents&&) noexcept = default;
FormContents::~FormContents() = default;

namespace {

FormContents startContents(const menu::Definition& definition, const menu::DefinitionNode& root)
{
    if (root.className != "TForm32")
        menu::FailDefinition(definition, root, root.line,
                             "the window's class is TForm32, not " + root.className);
    FormContents contents;
    contents.name = root.name;
    contents.settings = ReadFormSettings(definition, root);
    return contents;
}

// One owned component of the window. `loadMenu` fills a main menu with its items, from the
// tree or from the compiled walk.
template <class LoadMenu>
void addComponent(const menu::Definition& definition, const menu::DefinitionNode& child,
                  FormContents& contents, std::string& menuImages, LoadMenu loadMenu)
{
    if (child.className == "TMainMenu") {
        if (contents.mainMenu)
            menu::FailDefinition(definition, child, child.line, "the window holds one main menu");
        contents.mainMenu = std::make_unique<menu::TMainMenu>();
        contents.mainMenu->Items().SetName(child.name);
        menuImages = loadMenu(*contents.mainMenu);
    } else if (child.className == "TImageList") {
        if (contents.menuImages)
            menu::FailDefinition(definition, child, child.line, "the window holds one image list");
        contents.menuImages = loadImageList(definition, child);
        contents.menuImages->name = child.name;
    } else {
        menu::FailDefinition(definition, child, child.line,
                             "unknown component class " + child.className);
    }
}

// The references between the components.
void finishContents(const menu::Definition& definition, const menu::DefinitionNode& root,
                    FormContents& contents, const std::string& menuImages)
{
    const FormSettings& settings = contents.settings;
    if (settings.menu.empty() || !contents.mainMenu ||
        contents.mainMenu->Items().Name() != settings.menu)
        menu::FailDefinition(definition, root, root.line,
                             "the window's Menu names no main menu of the window");
    if (!menuImages.empty() &&
        (!contents.menuImages || contents.menuImages->name != menuImages))
        menu::FailDefinition(definition, root, root.line,
                             "the main menu's Images names no image list of the window");
    if (!menuImages.empty())
        contents.mainMenu->SetImages(contents.menuImages.get());
}

} // namespace

FormContents LoadFormContents(const menu::Definition& definition)
{
    const menu::DefinitionNode& root = *definition.root;
    FormContents contents = startContents(definition, root);
    std::string menuImages;
    for (const auto& child : root.children)
        addComponent(definition, *child, contents, menuImages, [&](menu::TMainMenu& menu) {
            return menu::LoadMainMenu(definition, *child, menu);
        });
    finishContents(definition, root, contents, menuImages);
    return contents;
}

FormContents LoadCompiledFormContents(std::string_view bytes, std::string source,
                                      const menu::DefinitionFiles& files)
{
    menu::Definition definition; // no tree: it names the source in errors
    definition.source = std::move(source);
    menu::CompiledComponents components(bytes, definition, files, false);
    menu::DefinitionNode root;
    const std::size_t children = components.read(root, nullptr, 1);
    FormContents contents = startContents(definition, root);
    std::string menuImages;
    menu::DefinitionNode child;
    for (std::size_t i = 0; i < children; ++i) {
        const std::size_t held = components.read(child, &root, 2);
        bool itemsRead = false;
        addComponent(definition, child, contents, menuImages, [&](menu::TMainMenu& menu) {
            itemsRead = true;
            return menu::LoadMainMenu(definition, child, held, components, 2, menu);
        });
        if (!itemsRead)
            components.skip(held, &child, 3); // what an image list holds: read, unused
    }
    components.finish();
    finishContents(definition, root, contents, menuImages);
    return contents;
}

TForm32::TForm32(const std::string& definitionText, const std::string& source)
    : TForm32(menu::ReadDefinition(definitionText, source, ResourceFiles()))
{
}

TForm32::TForm32(const menu::Definition& definition) : TForm32(LoadFormContents(definition)) {}

TForm32::TForm32(FormContents contents)
    : settings_(std::move(contents.settings)),
      mainMenu_(std::move(contents.mainMenu)),
      menuImages_(std::move(contents.menuImages))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QString::fromStdString(contents.name));
    setWindowTitle(QString::fromStdString(settings_.caption));

    // Scaled from the density the definition was made at to that of the screen under
    // (Left + 1, Top + 1); Left and Top do not place the window.
    targetDpi_ = screenDpiNear(QPoint(settings_.left + 1, settings_.top + 1));
    const int dpi = settings_.pixelsPerInch;
    const int clientWidth = ScaleForDpi(settings_.clientWidth, targetDpi_, dpi);
    const int clientHeight = ScaleForDpi(settings_.clientHeight, targetDpi_, dpi);
    fontHeight_ = ScaleForDpi(settings_.fontHeight, targetDpi_, dpi);

    // The client area holds nothing; it carries the window's font and its face colour.
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    client->setAutoFillBackground(true);
    QPalette palette = client->palette();
    const QPalette::ColorRole role = settings_.color == "clWindow"       ? QPalette::Base
                                     : settings_.color == "clWindowText" ? QPalette::Text
                                                                         : QPalette::Button;
    palette.setColor(QPalette::Window, QApplication::palette().color(role));
    client->setPalette(palette);
    QFont font(QString::fromStdString(settings_.fontName));
    font.setPixelSize(std::max(1, std::abs(fontHeight_)));
    font.setBold(settings_.fontBold);
    font.setItalic(settings_.fontItalic);
    font.setUnderline(settings_.fontUnderline);
    font.setStrikeOut(settings_.fontStrikeOut);
    client->setFont(font);
    setCentralWidget(client);

    // The menu bar is part of the window before its size is fixed.
    auto* bar = new QMenuBar(this);
    setMenuBar(bar);
    // Assistive technology reads the menus' rows from their records.
    InstallAccessibleMenuRows();
    rowDescriptions_ = std::make_unique<RowDescriptions>(
        *mainMenu_, mainMenu_->Images() ? menuImages_.get() : nullptr);
    sync_ = new MenuBarSync(*mainMenu_, *bar, *rowDescriptions_);
    hints_ = new MenuHints(*sync_, *bar);
    helpRequests_ = new MenuHelpRequests(*sync_, bar);
    sync_->build();
    new ShortcutFilter(*this, *mainMenu_);
    new MenuBarKeys(*this);

    applyClientSize(clientWidth, clientHeight);
}

TForm32::~TForm32()
{
    // The bar's menus show the menu's records and the sync observes them: they go while the
    // records still exist, not later with the window's children (the members, the menu among
    // them, are destroyed before the base's children).
    delete menuBar();
    sync_ = nullptr;
    hints_ = nullptr;
    helpRequests_ = nullptr;
}

void TForm32::applyClientSize(int width, int height)
{
    // Width first, then the height with the bar as it lays out at that width (titles may wrap).
    const int barHeight = menuBar()->heightForWidth(width);
    const int bar = barHeight > 0 ? barHeight : menuBar()->sizeHint().height();
    resize(width, height + bar);
}

menu::TMenuItem* TForm32::FindComponent(const std::string& name) const
{
    return mainMenu_->FindItemByName(name);
}

void TForm32::closeEvent(QCloseEvent* event)
{
    // Nobody can refuse: the main window closing ends the application.
    event->accept();
    QCoreApplication::quit();
}

} // namespace app
