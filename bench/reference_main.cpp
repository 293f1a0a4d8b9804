// The floor of the start-up benchmark: a bare Qt window of about Form32's size with a menu bar
// that holds one menu of one item, and nothing of the bench. What the bench programs take beyond
// this is what the bench itself costs.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The bench programs draw in Fusion whatever the desktop: so does the floor.
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("benchref"));
    window.setCentralWidget(new QWidget);
    window.menuBar()->addMenu(QStringLiteral("Project"))->addAction(QStringLiteral("New..."));
    // Form32's client area at 96 DPI, under a menu bar of one row.
    window.resize(781, 313 + window.menuBar()->sizeHint().height());
    window.show();
    // Closing the last window ends the loop with 0, as closing Form32 does.
    return application.exec();
}
