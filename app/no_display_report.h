#pragma once

#include <QtGlobal>
#include <string>

namespace app {

// Qt ends a start where no display can be opened with a fatal message, which aborts the process.
// For the bench that is a start-up failure: with no screen there is no box, so its text goes to
// standard error, and the exit code is 1. In force from construction to destruction, around the
// creation of the application object.
class NoDisplayReport {
public:
    explicit NoDisplayReport(const char* argv0);
    ~NoDisplayReport();
    NoDisplayReport(const NoDisplayReport&) = delete;
    NoDisplayReport& operator=(const NoDisplayReport&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    static inline QtMessageHandler previous_ = nullptr;
    static inline std::string module_;
};

} // namespace app
