#include "app/shell/startup.h"

#include "app/shell/application.h"
#include "app/shell/display_failure_report.h"
#include "app/shell/error_text.h"
#include "app/shell/font_warm_up.h"
#include "app/shell/process_wide.h"
#include "app/shell/session_end.h"
#include "app/shell/silent_buses.h"
#include "app/window/form32.h"
#include "menu/errors.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace app {

namespace {

// Qt 6.4's Wayland platform can deadlock taking its connection down: its event thread waits in
// wl_display_read_events for a read that the main thread prepared and never completed, while the
// main thread waits for that thread to end. On Wayland the process therefore ends with its exit
// code once the application has done its work, before the toolkit's teardown, which has nothing
// left to save. Elsewhere the application is taken down as usual.
int endOfProcess(int code)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return code;
    std::fflush(nullptr);
    std::_Exit(code);
}

int runApplication(const char* argv0, const std::string& module,
                   const std::function<void(TApplication&)>& beforeRun)
{
    // The programs take no arguments: Qt sees only the program's name.
    int argc = 1;
    char* argv[] = {const_cast<char*>(argv0), nullptr};
    DisplayFailureReport displayFailure(module);
    TApplication application(argc, argv);
    displayFailure.displayOpened();
    FontDatabaseWarmUp fonts;                   // joined before the application object goes
    avoidSilentDisplayAccessibilityBus(module); // before the first show starts accessibility
    SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &SessionEnd::ended, &application, &QCoreApplication::quit);

    try {
        application.createForm();
        fonts.finish();
    } catch (const std::exception& error) {
        SessionEnd::setExitCode(1);
        const auto* known = dynamic_cast<const menu::Exception*>(&error);
        const std::string errorClass = known ? known->ClassName() : typeid(error).name();
        const std::string file = application.applicationFilePath().section('/', -1).toStdString();
        const std::string text = startupFailureText(file, errorClass, error.what());
        std::fprintf(stderr, "%s\n", text.c_str());
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"),
                        QString::fromStdString(text), QMessageBox::Ok);
        box.exec();
        return endOfProcess(1);
    }
    if (beforeRun)
        beforeRun(application);
    application.run();
    return endOfProcess(0);
}

} // namespace

int runBench(const char* argv0, const std::function<void(TApplication&)>& beforeRun)
{
    prepareToolkitEnvironment();
    SessionEnd::installHandlers();
    const std::string module = QString::fromLocal8Bit(argv0).section('/', -1).toStdString();
    // Before the application object: the toolkit reads the buses' addresses as it starts.
    avoidSilentBuses(module);
    const int code = runApplication(argv0, module, beforeRun);
    SessionEnd::cancelDeadline();
    return code;
}

} // namespace app
