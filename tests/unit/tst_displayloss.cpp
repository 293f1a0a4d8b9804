// The loss of the display as the program reports it: one line on standard error and the exit
// code 1, however many threads find the loss at once. Qt's Wayland platform finds it on its event
// thread and on the main thread, and GDK (under Qt's GTK theme) on a connection of its own.
// Each case runs in a child process of this program, which ends as the programs do.
#include "app/shell/display_failure_report.h"

#include <QGuiApplication>
#include <QProcess>
#include <QtTest>
#include <barrier>
#include <cstdlib>
#include <cstring>
#include <glib.h>
#include <thread>
#include <vector>

namespace {

const char* const kChildOption = "--lose-display";

// The child: its display open, `threads` threads say at the same moment that the connection
// broke, in the words `words` names ("qt" or "qt+gdk": every other thread in GDK's).
int loseDisplay(int argc, char** argv, const QByteArray& words, int threads)
{
    app::DisplayFailureReport report("tst_displayloss");
    QGuiApplication application(argc, argv);
    report.displayOpened();
    std::barrier gate(threads);
    std::vector<std::thread> finders;
    for (int i = 0; i < threads; ++i)
        finders.emplace_back([&, i] {
            gate.arrive_and_wait();
            if (words == "qt+gdk" && i % 2 == 1)
                g_log("Gdk", G_LOG_LEVEL_WARNING, "Error reading events from display: Broken pipe");
            else
                qWarning("The Wayland connection broke. Did the Wayland compositor die?");
        });
    for (auto& finder : finders)
        finder.join();
    return 0; // the report ends the process before this
}

} // namespace

class TestDisplayLoss : public QObject {
    Q_OBJECT

private slots:
    void oneLineAndExit1_data();
    void oneLineAndExit1();
};

void TestDisplayLoss::oneLineAndExit1_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("threads");

    QTest::newRow("one thread") << QByteArray("qt") << 1;
    QTest::newRow("four threads in Qt's words") << QByteArray("qt") << 4;
    QTest::newRow("Qt and GDK at once") << QByteArray("qt+gdk") << 4;
}

void TestDisplayLoss::oneLineAndExit1()
{
    QFETCH(QByteArray, words);
    QFETCH(int, threads);

    // A thread that found the loss second once ended the process while the first was still
    // writing the line: about one start in ten said nothing. A hundred starts show it.
    const int starts = threads == 1 ? 5 : 100;
    for (int start = 0; start < starts; ++start) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {kChildOption, QString::fromLatin1(words), QString::number(threads)});
        QVERIFY2(child.waitForFinished(30000), "the child did not end");
        const QString said = QString::fromUtf8(child.readAllStandardError());
        const QString where = QString("start %1: exit %2, standard error: \"%3\"")
                                  .arg(start)
                                  .arg(child.exitCode())
                                  .arg(said);
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 1,
                 qPrintable(where));
        QVERIFY2(said.startsWith("tst_displayloss: Application Error: the display was lost (") &&
                     said.endsWith(" ended or broke the connection, so the window is gone.\n") &&
                     said.count('\n') == 1,
                 qPrintable(where));
    }
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], kChildOption) == 0) {
        int childArgc = 1;
        return loseDisplay(childArgc, argv, QByteArray(argv[2]), std::atoi(argv[3]));
    }
    QCoreApplication application(argc, argv);
    TestDisplayLoss test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_displayloss.moc"
