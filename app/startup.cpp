#include "startup.h"

#include "application.h"
#include "error_text.h"
#include "errors.h"
#include "font_warm_up.h"
#include "form32.h"
#include "session_end.h"

#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <typeinfo>

namespace app {

namespace {

// Qt ends a start where no display can be opened with a fatal message, which aborts the process.
// For the bench that is a start-up failure: with no screen there is no box, so its text goes to
// standard error, and the exit code is 1.
class NoDisplayReport {
public:
    explicit NoDisplayReport(const char* argv0)
    {
        module_ = QString::fromLocal8Bit(argv0).section(QLatin1Char('/'), -1).toStdString();
        previous_ = qInstallMessageHandler(&NoDisplayReport::handle);
    }
    ~NoDisplayReport() { qInstallMessageHandler(previous_); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type != QtFatalMsg) {
            if (previous_)
                previous_(type, context, message);
            return;
        }
        const std::string text = NoDisplayText(module_, std::getenv("DISPLAY"),
                                               std::getenv("WAYLAND_DISPLAY"),
                                               std::getenv("QT_QPA_PLATFORM"));
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        std::_Exit(1); // nothing was built that needs taking down
    }

    static inline QtMessageHandler previous_ = nullptr;
    static inline std::string module_;
};

} // namespace

int RunBench(const char* argv0, const QString& definitionResource,
             const std::function<void(TApplication&)>& beforeRun)
{
    // The window scales itself from the screen's logical DPI; Qt must not scale it again.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    SessionEnd::InstallHandlers();

    // The programs take no arguments: Qt sees only the program's name.
    int argc = 1;
    char* argv[] = {const_cast<char*>(argv0), nullptr};
    std::optional<NoDisplayReport> noDisplay(std::in_place, argv0);
    TApplication application(argc, argv);
    noDisplay.reset();
    FontDatabaseWarmUp fonts; // joined before the application object goes
    SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &SessionEnd::ended, &application, &TApplication::Terminate);

    try {
        application.CreateForm(definitionResource);
        fonts.finish();
    } catch (const std::exception& error) {
        const auto* known = dynamic_cast<const menu::Exception*>(&error);
        const std::string errorClass = known ? known->className() : typeid(error).name();
        const std::string module = application.applicationFilePath().section('/', -1).toStdString();
        const std::string text = StartupFailureText(module, errorClass, error.what());
        std::fprintf(stderr, "%s\n", text.c_str());
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"),
                        QString::fromStdString(text), QMessageBox::Ok);
        box.exec();
        return 1;
    }
    if (beforeRun)
        beforeRun(application);
    application.Run();
    return 0;
}

} // namespace app
