#include "app/shell/application.h"

#include "app/accessibility/accessible_menu_row.h"
#include "app/binding/menu_help_requests.h"
#include "app/binding/menu_hints.h"
#include "app/shell/alt_f4_closes.h"
#include "app/shell/blocked_close_requests.h"
#include "app/shell/desktop_look.h"
#include "app/shell/destroyed_window_ends.h"
#include "app/shell/error_text.h"
#include "app/shell/window_icon.h"
#include "app/window/form32.h"
#include "app/window/form_loader.h"
#include "menu/errors.h"
#include "menu/help_and_hints.h"

#include <QAccessible>
#include <QMessageBox>
#include <QSessionManager>

namespace app {

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), blockedCloseRequests_(std::make_unique<BlockedCloseRequests>()),
      destroyedWindowEnds_(std::make_unique<DestroyedWindowEnds>())
{
    title_ = titleFromFileName(applicationFilePath().toStdString());
    // The window's class on X11 names the program, however it was started (a path, a link).
    setApplicationName(applicationFilePath().section(QLatin1Char('/'), -1));
    // The desktop entry, the software centre's metadata and the Wayland app id share one id.
    setDesktopFileName(QStringLiteral("org.menubench.") + applicationName());
    setProgramLook(*this);
    setQuitOnLastWindowClosed(false); // the main window's close procedure decides
    // Nothing is saved and nothing asks to start the bench again: a session manager that saves
    // the session (at a logout) is told never to start it at the next login.
    connect(this, &QGuiApplication::saveStateRequest, this, [](QSessionManager& manager) {
        manager.setRestartHint(QSessionManager::RestartNever);
    });
    // The menu bar is part of the window on every desktop, as the definition attaches it: a
    // global-menu registrar on the session bus would otherwise take it out of the window.
    setAttribute(Qt::AA_DontUseNativeMenuBar);
    // Assistive technology reads the bar and the menus' rows from their records.
    QAccessible::installFactory(accessibleMenuFactory);
    altF4Closes_ = new AltF4Closes(this);
    installEventFilter(altF4Closes_);
    // The application's icon, before any window exists.
    windowIcon_ = new WindowIcon(this);
}

TApplication::~TApplication()
{
    QAccessible::removeFactory(accessibleMenuFactory);
    removeNativeEventFilter(blockedCloseRequests_.get());
    removeNativeEventFilter(destroyedWindowEnds_.get());
    mainForm_.reset();
}

void TApplication::setHint(const std::string& hint)
{
    if (hint == hint_)
        return;
    hint_ = hint;
    emit hintChanged(hint_);
}

TForm32& TApplication::createForm()
{
    mainForm_ = std::make_unique<TForm32>(loadForm(resourceTexts(), resourceFiles()));
    connectForm(*mainForm_);
    return *mainForm_;
}

void TApplication::connectForm(TForm32& form)
{
    connect(&form.hints(), &MenuHints::hintChanged, this, &TApplication::setHint);
    connect(&form.helpRequests(), &MenuHelpRequests::helpRequested, this,
            [this](std::int32_t context) {
                try {
                    helpContext(context);
                } catch (const std::exception& error) {
                    reportError(error);
                }
            });
    altF4Closes_->setMainWindow(&form);
    blockedCloseRequests_->install(*this, form);
    destroyedWindowEnds_->install(*this, form);
}

void TApplication::helpContext(std::int32_t context)
{
    emit helpAsked(context);
    throw menu::EHelpError(menu::kNoHelpInstalled);
}

int TApplication::run()
{
    if (mainForm_) {
        windowIcon_->completeAfterFirstFrame(*mainForm_);
        mainForm_->show();
    }
    return exec();
}

void TApplication::showMessageBox(const std::string& text)
{
    QWidget* parent = activeWindow() ? activeWindow() : mainForm_.get();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(text), QMessageBox::Ok, parent);
    box.setObjectName("ErrorBox");
    emit errorShown(text);
    box.exec();
}

void TApplication::reportError(const std::exception& error)
{
    if (dynamic_cast<const menu::EAbort*>(&error))
        return; // the silent kind: no box
    showMessageBox(errorBoxText(error.what()));
}

} // namespace app
