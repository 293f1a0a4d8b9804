#include "application.h"

#include "application_icon.h"
#include "error_text.h"
#include "errors.h"
#include "form32.h"
#include "help_and_hints.h"
#include "resource_data.h"
#include "trace.h"
#include "virtual_keys.h"

#include <QIcon>
#include <QMessageBox>
#include <QStyleFactory>

namespace app {

static TApplication* theApplication = nullptr;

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
    InstallKeyNames();
    // The application's icon, before any window exists; without it Qt's default stays.
    if (const auto group = ReadResource(QStringLiteral(":/MAINICON.ico"))) {
        const QIcon icon = images::IconFromIconGroup(group->bytes);
        if (!icon.isNull())
            setWindowIcon(icon);
    }
}

TApplication::~TApplication()
{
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
    const std::string source = resource.mid(resource.lastIndexOf('/') + 1).toStdString();
    menu::Definition definition = menu::ReadDefinition(
        std::string_view(text->bytes.constData(), static_cast<std::size_t>(text->bytes.size())),
        source, ResourceFiles());
    // A program's own additions to the shared window (iconbench: the image list).
    if (const auto overlay = ReadResource(resource + QStringLiteral(".inherited")))
        menu::ApplyOverlay(definition,
                           std::string_view(overlay->bytes.constData(),
                                            static_cast<std::size_t>(overlay->bytes.size())),
                           source + ".inherited", ResourceFiles());
    mainForm_ = std::make_unique<TForm32>(definition);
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
    if (mainForm_)
        mainForm_->show();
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
