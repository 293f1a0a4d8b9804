/*
 * While installed, passes Qt's non-fatal messages to the previous handler and turns a fatal one
 * into the no-display text and exit code 1.
 */
#include "no_display_report.h"

#include "error_text.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace app {

NoDisplayReport::NoDisplayReport(const char* argv0)
{
    // Keeps what follows the last slash: "/opt/bin/bench" gives "bench", and a name without a
    // slash stays whole.
    module_ = QString::fromLocal8Bit(argv0).section(QLatin1Char('/'), -1).toStdString();
    previous_ = qInstallMessageHandler(&NoDisplayReport::handle);
}

NoDisplayReport::~NoDisplayReport()
{
    qInstallMessageHandler(previous_);
}

void NoDisplayReport::handle(QtMsgType type, const QMessageLogContext& context,
                             const QString& message)
{
    if (type != QtFatalMsg) {
        if (previous_)
            previous_(type, context, message);
        return;
    }
    const std::string text =
        noDisplayText(module_, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                      std::getenv("QT_QPA_PLATFORM"));
    std::fprintf(stderr, "%s\n", text.c_str());
    // _Exit need not flush stdio buffers.
    std::fflush(stderr);
    std::_Exit(1); // nothing was built that needs taking down
}

} // namespace app
