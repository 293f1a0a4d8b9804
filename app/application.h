#pragma once

#include <QApplication>
#include <memory>
#include <string>

namespace app {

class TForm32;
class WindowIcon;

// The application object: its title, its hint, the main window it owns, the event loop and the
// error report for everything that escapes while an event is handled.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    const std::string& Title() const { return title_; }
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);

    // Creates the main window from the named definition resource, amended by the resource of
    // that name plus ".inherited" if the program carries one (see ReadFormContents). Throws if it
    // cannot.
    TForm32& CreateForm(const QString& resource);
    TForm32* MainForm() const { return mainForm_.get(); }

    // Shows the main window and runs the loop until the application terminates.
    int Run();
    void Terminate();

    // Asks for help on a context number. No help viewer is registered: this always throws
    // EHelpError, which the error report shows.
    void HelpContext(std::int32_t context);
    std::int32_t LastHelpContext() const { return lastHelpContext_; }

    // Shows an error in a modal box captioned with the title; the silent kind is dropped.
    void ShowException(const std::exception& error);
    void ShowMessageBox(const std::string& text);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::string title_;
    std::string hint_;
    std::int32_t lastHelpContext_ = -1;
    std::unique_ptr<TForm32> mainForm_;
    WindowIcon* windowIcon_ = nullptr; // a child
};

TApplication* Application();

} // namespace app
