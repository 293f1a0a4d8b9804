#pragma once

#include "definition_reader.h"
#include "form_settings.h"
#include "main_menu.h"

#include <QMainWindow>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace images {
class TImageList;
}

namespace app {

class MenuBarSync;
class MenuHelpRequests;
class MenuHints;
class RowDescriptions;

// The files a definition names, from the program's resources.
menu::DefinitionFiles ResourceFiles();

// What the window is built from: its settings and its components, loaded from the definition and
// checked against each other. Needs no application object.
struct FormContents {
    std::string name;
    FormSettings settings;
    std::unique_ptr<menu::TMainMenu> mainMenu;
    std::unique_ptr<images::TImageList> menuImages;

    FormContents();
    FormContents(FormContents&&) noexcept;
    FormContents& operator=(FormContents&&) noexcept;
    ~FormContents();
};

// Throws on any error in the definition.
FormContents LoadFormContents(const menu::Definition& definition);
// The same in one pass over the compiled form (see definition_compiled.h), keeping no tree: the
// same contents and the same errors, found in the order of the text.
FormContents LoadCompiledFormContents(std::string_view bytes, std::string source,
                                      const menu::DefinitionFiles& files);

// The main window: built hidden from its definition, scaled for the screen's pixel density,
// with the main menu as its menu bar and an empty client area.
class TForm32 : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window from what was loaded from its definition.
    explicit TForm32(FormContents contents);
    // Builds the window from its definition. Throws on any error (nothing is shown).
    explicit TForm32(const menu::Definition& definition);
    // Reads the definition text, with the files it names from the resources, and builds.
    TForm32(const std::string& definitionText, const std::string& source);
    ~TForm32() override;

    menu::TMainMenu& MainMenu1() { return *mainMenu_; }
    const images::TImageList* MenuImages() const { return menuImages_.get(); }
    MenuBarSync& Sync() { return *sync_; }
    MenuHints& Hints() { return *hints_; }
    MenuHelpRequests& HelpRequests() { return *helpRequests_; }
    const FormSettings& Settings() const { return settings_; }

    // Components of the definition by name (letter case ignored): the menu items.
    menu::TMenuItem* FindComponent(const std::string& name) const;

    int TargetDpi() const { return targetDpi_; }
    int ScaledFontHeight() const { return fontHeight_; }
    QWidget* ClientArea() const { return centralWidget(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void applyClientSize(int width, int height);

    FormSettings settings_;
    std::unique_ptr<menu::TMainMenu> mainMenu_;
    std::unique_ptr<images::TImageList> menuImages_;
    std::unique_ptr<RowDescriptions> rowDescriptions_;
    // Children of the menu bar.
    MenuBarSync* sync_ = nullptr;
    MenuHints* hints_ = nullptr;
    MenuHelpRequests* helpRequests_ = nullptr;
    int targetDpi_ = 96;
    int fontHeight_ = 0;
};

} // namespace app
