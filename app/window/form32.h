#pragma once

#include "app/bar/menu_bar.h"
#include "app/window/form_loader.h"
#include "menu/main_menu.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>

namespace images {
class MenuRowStyle;
class TImageList;
} // namespace images

namespace app {

class AllRowsForTools;
class MenuBarSync;
class MenuHelpRequests;
class MenuHints;
class ImageColumnOptions;
class ShortcutFilter;

// The main window: built hidden from its definition, scaled for the screen's pixel density,
// with the main menu as its menu bar and an empty client area.
class TForm32 : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window from what was loaded from its definition (see loadForm).
    explicit TForm32(FormContents contents);
    ~TForm32() override;

    menu::TMainMenu& mainMenu() { return *mainMenu_; }
    const images::TImageList* menuImages() const { return menuImages_.get(); }
    // The window's own menu bar, its menu widget. (QMainWindow::menuBar() is Qt's: it would put a
    // QMenuBar in its place and delete this one.)
    MenuBar* bar() const { return bar_; }
    MenuBarSync& sync() { return *sync_; }
    MenuHints& hints() { return *hints_; }
    MenuHelpRequests& helpRequests() { return *helpRequests_; }
    ShortcutFilter& shortcuts() { return *shortcuts_; }
    const FormSettings& settings() const { return settings_; }

    int targetDpi() const { return targetDpi_; }
    int scaledFontHeight() const { return fontHeight_; }
    QWidget* clientArea() const { return centralWidget(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeClientArea();
    void applyClientSize(int width, int height);

    FormSettings settings_;
    std::unique_ptr<menu::TMainMenu> mainMenu_;
    std::unique_ptr<images::TImageList> menuImages_;
    std::unique_ptr<ImageColumnOptions> imageColumns_;
    std::unique_ptr<images::MenuRowStyle> rowStyle_;
    std::unique_ptr<AllRowsForTools> allRowsForTools_;
    QPointer<MenuBar> bar_; // the window's menu widget, which QMainWindow owns
    // Children of the menu bar.
    MenuBarSync* sync_ = nullptr;
    MenuHints* hints_ = nullptr;
    MenuHelpRequests* helpRequests_ = nullptr;
    ShortcutFilter* shortcuts_ = nullptr; // a child of the window
    int targetDpi_ = 96;
    int fontHeight_ = 0;
};

} // namespace app
