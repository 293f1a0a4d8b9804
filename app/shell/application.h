#pragma once

#include <QApplication>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace app {

class AltF4Closes;
class BlockedCloseRequests;
class DestroyedWindowEnds;
class TForm32;
class WindowIcon;

// The application object: its title, its hint, the main window it owns, the event loop and the
// error report.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    const std::string& title() const { return title_; }
    const std::string& hint() const { return hint_; }
    void setHint(const std::string& hint);

    // Creates the main window from the definition the program carries (see loadForm). Throws if
    // it cannot.
    TForm32& createForm();
    TForm32* mainForm() const { return mainForm_.get(); }

    // Shows the main window and runs the loop until the application terminates.
    int run();

    // Asks for help on a context number. No help viewer is registered: this always throws
    // EHelpError, which the error report shows.
    void helpContext(std::int32_t context);

    // The error report: shows the error in a modal box captioned with the title; the silent kind
    // (EAbort) is dropped. The slots and handlers of ours that can raise one of the system's
    // errors catch it and hand it here, so that no exception crosses Qt's code; the event loop
    // goes on.
    void reportError(const std::exception& error);
    void showMessageBox(const std::string& text);

    // Takes the hints and help requests of the window's menu, and closes the window on Alt+F4, on
    // a close request that a modal box blocks and when another client destroys its X window.
    // createForm does it for the window it creates.
    void connectForm(TForm32& form);

signals:
    void hintChanged(const std::string& hint);
    void helpAsked(std::int32_t context);
    // Before the box that shows it, which runs a loop of its own.
    void errorShown(const std::string& text);

private:
    std::string title_;
    std::string hint_;
    std::unique_ptr<TForm32> mainForm_;
    WindowIcon* windowIcon_ = nullptr;   // a child
    AltF4Closes* altF4Closes_ = nullptr; // a child
    std::unique_ptr<BlockedCloseRequests> blockedCloseRequests_;
    std::unique_ptr<DestroyedWindowEnds> destroyedWindowEnds_;
};

} // namespace app
