// A bench build of the program that ends itself once its window has shown its first frame: the
// whole start-up and nothing after it, for instruction counts (bench/startup_instructions.py).
#include "application.h"
#include "form32.h"
#include "startup.h"

#include <QEvent>
#include <QWindow>

namespace {

// Quits after the window's first exposure: Qt paints and flushes the window while it handles
// that event, so the quit that is queued here runs after the first frame.
class QuitAfterFirstFrame : public QObject {
public:
    explicit QuitAfterFirstFrame(app::TForm32& form) : form_(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && !seen_ && form_.windowHandle() &&
            watched == form_.windowHandle() && form_.windowHandle()->isExposed()) {
            seen_ = true;
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    app::TForm32& form_;
    bool seen_ = false;
};

} // namespace

int main(int, char** argv)
{
    return app::RunBench(argv[0], app::kDefinitionResource, [](app::TApplication& application) {
        auto* quitter = new QuitAfterFirstFrame(*application.MainForm());
        quitter->setParent(&application);
        application.installEventFilter(quitter);
    });
}
