// The loss of the display as the program reports it: one line on standard error and the exit
// code 1, however many threads find the loss at once. Qt's Wayland platform finds it on its event
// thread and on the main thread, and GDK (under Qt's GTK theme) on a connection of its own.
// And what is not a loss, though Qt or GLib ends the process over it as if it were: file
// descriptors that ran out.
// Each case runs in a child process of this program, which ends as the programs do.
#include "app/shell/display_failure_report.h"

#include <QGuiApplication>
#include <QProcess>
#include <QtTest>
#include <barrier>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <glib.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char* const kChildOption = "--lose-display";
const char* const kCauseOption = "--cause";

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

// The child: `cause` happens, in the words Qt, Xlib or GLib use for it, before the display is
// open or after.
int sayCause(int argc, char** argv, const QByteArray& cause)
{
    app::DisplayFailureReport report("tst_displayloss");
    if (cause == "no platform" || cause == "no platform, a plugin short of descriptors") {
        if (cause.endsWith("descriptors"))
            qWarning("Cannot load library /usr/lib/libqxcb.so: (cannot open: %s)",
                     std::strerror(EMFILE));
        qFatal("This application failed to start because no Qt platform plugin could be "
               "initialized.");
    }
    QGuiApplication application(argc, argv);
    report.displayOpened();
    if (cause == "X11 error 1")
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
    else if (cause == "X11 error 7")
        qWarning("The X11 connection broke (error 7). Did the X11 server die?");
    else if (cause == "Xlib code 7")
        qWarning("The X11 connection broke: Error during FD passing (code 7)");
    else if (cause == "GDK's connection, error 24")
        g_log("Gdk", G_LOG_LEVEL_WARNING, "tst_displayloss: Fatal IO error %d (%s) on X server :0.",
              EMFILE, g_strerror(EMFILE));
    else if (cause == "GLib's wake-up")
        g_log("GLib", G_LOG_LEVEL_ERROR, "Creating pipes for GWakeup: %s", g_strerror(EMFILE));
    else if (cause.startsWith("window, ")) {
        // A limit that leaves one descriptor, the lowest free one (a descriptor's number must be
        // below the limit), and that one taken or left.
        const int lowestFree = ::dup(2);
        ::close(lowestFree);
        rlimit usual{};
        ::getrlimit(RLIMIT_NOFILE, &usual);
        const rlimit few{rlim_t(lowestFree + 1), usual.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &few);
        if (cause == "window, no descriptor left")
            (void)::dup(2);
        report.windowToBeShown();
        ::setrlimit(RLIMIT_NOFILE, &usual); // the application's end has room again
    }
    return 0;
}

} // namespace

class TestDisplayLoss : public QObject {
    Q_OBJECT

private slots:
    void oneLineAndExit1_data();
    void oneLineAndExit1();
    void theCauseNamed_data();
    void theCauseNamed();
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

void TestDisplayLoss::theCauseNamed_data()
{
    QTest::addColumn<QByteArray>("cause");
    QTest::addColumn<QString>("said"); // a regular expression; empty: nothing, and exit 0

    const QString lost = "tst_displayloss: Application Error: the display was lost \\(.*\\): .* "
                         "ended or broke the connection, so the window is gone\\.";
    const QString noDisplay = "tst_displayloss: Application Error: no display could be opened "
                              "\\(.*\\), so the window cannot be shown\\.";
    const QString descriptors =
        "tst_displayloss: Application Error: out of file descriptors \\(ulimit -n is \\d+\\): "
        "the window needs more than the process may open, so the program ends\\.";
    QTest::newRow("the X server broke the connection") << QByteArray("X11 error 1") << lost;
    QTest::newRow("libxcb had no room for a descriptor the server sent (error 7)")
        << QByteArray("X11 error 7") << descriptors;
    QTest::newRow("Xlib's words for the same") << QByteArray("Xlib code 7") << descriptors;
    QTest::newRow("GDK's connection broke for want of a descriptor")
        << QByteArray("GDK's connection, error 24") << descriptors;
    QTest::newRow("GLib could not make a thread's wake-up descriptor")
        << QByteArray("GLib's wake-up") << descriptors;
    QTest::newRow("no platform: no display") << QByteArray("no platform") << noDisplay;
    QTest::newRow("no platform, its plugin not opened for want of descriptors")
        << QByteArray("no platform, a plugin short of descriptors") << descriptors;
    QTest::newRow("the window to be shown with no descriptor left")
        << QByteArray("window, no descriptor left") << descriptors;
    QTest::newRow("the window to be shown with one left")
        << QByteArray("window, one left") << QString();
}

void TestDisplayLoss::theCauseNamed()
{
    QFETCH(QByteArray, cause);
    QFETCH(QString, said);

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {kCauseOption, QString::fromLatin1(cause)});
    QVERIFY2(child.waitForFinished(30000), "the child did not end");
    const QString text = QString::fromUtf8(child.readAllStandardError());
    const QString where = QString("exit %1 (%2), standard error: \"%3\"")
                              .arg(child.exitCode())
                              .arg(child.exitStatus() == QProcess::NormalExit ? "normal" : "crash")
                              .arg(text);
    QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(where));
    if (said.isEmpty()) {
        QVERIFY2(child.exitCode() == 0 && text.isEmpty(), qPrintable(where));
        return;
    }
    QVERIFY2(child.exitCode() == 1, qPrintable(where));
    // The program's line, the last; Qt's own words may come before it.
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty() &&
                 QRegularExpression("^" + said + "$").match(lines.last()).hasMatch(),
             qPrintable(where));
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kCauseOption) == 0) {
        int childArgc = 1;
        return sayCause(childArgc, argv, QByteArray(argv[2]));
    }
    if (argc == 4 && std::strcmp(argv[1], kChildOption) == 0) {
        int childArgc = 1;
        return loseDisplay(childArgc, argv, QByteArray(argv[2]), std::atoi(argv[3]));
    }
    QCoreApplication application(argc, argv);
    TestDisplayLoss test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_displayloss.moc"
