#include "application.h"

#include "error_text.h"
#include "errors.h"
#include "form32.h"
#include "form_contents.h"
#include "help_and_hints.h"
#include "resource_data.h"
#include "trace.h"
#include "virtual_keys.h"
#include "window_icon.h"

#include <QAbstractNativeEventFilter>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStyleFactory>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <xcb/xcb.h>

namespace app {

static TApplication* theApplication = nullptr;

namespace {

// Qt drops a close request (WM_DELETE_WINDOW) for a window that a modal box blocks, before any
// widget sees it. The main window's close ends the application whatever is open, so the request
// is taken here and the window closed as if the box were not there.
class BlockedCloseRequests : public QAbstractNativeEventFilter {
public:
    void Install(QCoreApplication& application)
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection())
            return; // not on X: nothing to take
        connection_ = x11->connection();
        // Asked now, answered when the first client message comes: no round trip at start-up.
        protocolsCookie_ = intern("WM_PROTOCOLS");
        deleteWindowCookie_ = intern("WM_DELETE_WINDOW");
        application.installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        resolveAtoms();
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (protocols_ == XCB_ATOM_NONE || client->format != 32 || client->type != protocols_ ||
            client->data.data32[0] != deleteWindow_)
            return false;
        TApplication* application = Application();
        QWidget* form = application ? application->MainForm() : nullptr;
        if (!form || !QApplication::activeModalWidget() || client->window != form->winId())
            return false; // Qt delivers it itself
        // Out of the X event's handling: the close runs the window's close procedure.
        QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
        return true;
    }

private:
    xcb_intern_atom_cookie_t intern(const char* name) const
    {
        return xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name);
    }

    xcb_atom_t reply(xcb_intern_atom_cookie_t cookie) const
    {
        xcb_intern_atom_reply_t* answer = xcb_intern_atom_reply(connection_, cookie, nullptr);
        const xcb_atom_t atom = answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(answer);
        return atom;
    }

    void resolveAtoms()
    {
        if (resolved_)
            return;
        resolved_ = true;
        protocols_ = reply(protocolsCookie_);
        deleteWindow_ = reply(deleteWindowCookie_);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_intern_atom_cookie_t protocolsCookie_{};
    xcb_intern_atom_cookie_t deleteWindowCookie_{};
    bool resolved_ = false;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
};

BlockedCloseRequests blockedCloseRequests;

// Alt+F4 closes the active window, as the window manager's binding does, when the key reaches the
// program instead: an open menu holds the keyboard (the press goes to the menu, which ignores
// it), or no window manager runs. The menus close first; closing the main window ends the program.
class AltF4Closes : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != Qt::Key_F4 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
            return false;
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QWidget* window = QApplication::activeWindow();
        if (!window && Application())
            window = Application()->MainForm();
        if (window)
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        return true;
    }
};

} // namespace

TApplication* Application()
{
    return theApplication;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    theApplication = this;
    title_ = TitleFromFileName(applicationFilePath().toStdString());
    // The window's class on X11 names the program, however it was started (a path, a link).
    setApplicationName(applicationFilePath().section(QLatin1Char('/'), -1));
    // One look on every desktop: the drawing of rows is measured against it.
    setStyle(QStyleFactory::create("Fusion"));
    setQuitOnLastWindowClosed(false); // the main window's close procedure decides
    blockedCloseRequests.Install(*this);
    installEventFilter(new AltF4Closes(this));
    InstallKeyNames();
    // The application's icon, before any window exists.
    windowIcon_ = new WindowIcon(this);
}

TApplication::~TApplication()
{
    removeNativeEventFilter(&blockedCloseRequests);
    mainForm_.reset();
    theApplication = nullptr;
}

void TApplication::SetHint(const std::string& hint)
{
    if (hint == hint_)
        return;
    hint_ = hint;
    Trace("hint " + hint_);
}

TForm32& TApplication::CreateForm(const QString& resource)
{
    const auto text = ReadResource(resource);
    if (!text)
        throw menu::EResNotFound("Resource TForm32 not found");
    const auto view = [](const QByteArray& bytes) {
        return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    const std::string source = resource.mid(resource.lastIndexOf('/') + 1).toStdString();
    // A program's own addition to the shared window (iconbench: the image list), if it has one.
    const auto overlay = ReadResource(resource + QStringLiteral(".inherited"));
    std::optional<FormOverlay> addition;
    if (overlay)
        addition = FormOverlay{view(overlay->bytes), source + ".inherited"};
    FormContents contents = ReadFormContents(view(text->bytes), source, ResourceFiles(), addition);
    mainForm_ = std::make_unique<TForm32>(std::move(contents));
    return *mainForm_;
}

void TApplication::HelpContext(std::int32_t context)
{
    lastHelpContext_ = context;
    Trace("help " + std::to_string(context));
    throw menu::EHelpError(menu::kNoHelpInstalled);
}

int TApplication::Run()
{
    if (mainForm_) {
        windowIcon_->CompleteAfterFirstFrame(*mainForm_);
        mainForm_->show();
    }
    return exec();
}

void TApplication::Terminate()
{
    quit();
}

void TApplication::ShowMessageBox(const std::string& text)
{
    QWidget* parent = activeWindow() ? activeWindow() : mainForm_.get();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(text), QMessageBox::Ok, parent);
    box.setObjectName("ErrorBox");
    Trace("error " + text);
    box.exec();
}

void TApplication::ShowException(const std::exception& error)
{
    if (dynamic_cast<const menu::EAbort*>(&error))
        return;
    ShowMessageBox(ErrorBoxText(error.what()));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowMessageBox(ErrorBoxText("Unknown error"));
    }
    return false;
}

} // namespace app
