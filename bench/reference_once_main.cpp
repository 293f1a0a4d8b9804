// The floor the start-up counts are compared with: a bare Qt window with a menu bar holding one
// menu of one item, the size of Form32, that ends itself once it has shown its first frame.
#include "quit_after_first_frame.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// The steps are kept out of line so that the instruction counts can name them.
[[gnu::noinline]] void buildMenuBar(QMainWindow& window)
{
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&File"));
    menu->addAction(QStringLiteral("E&xit"), &window, &QWidget::close);
}

[[gnu::noinline]] void sizeWindow(QMainWindow& window)
{
    window.resize(781, 313 + window.menuBar()->sizeHint().height());
}

[[gnu::noinline]] int run(QApplication& application, QMainWindow& window)
{
    window.show();
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Reference"));
    buildMenuBar(window);
    sizeWindow(window);
    QuitAfterFirstFrame quitter(window);
    application.installEventFilter(&quitter);
    return run(application, window);
}
