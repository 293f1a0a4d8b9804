// Errors raised while an event is handled: the handler hands them to the application's report,
// which shows them in a modal box captioned with its title, drops the silent kind, and the event
// loop goes on.
#include "app/shell/application.h"
#include "menu/errors.h"

#include <QMessageBox>
#include <QTimer>
#include <QtTest>

namespace {

// Raises the given error when it receives a posted event, and reports it as the handlers of the
// programs do.
class Thrower : public QObject {
public:
    explicit Thrower(app::TApplication& application) : application_(application) {}
    std::function<void()> raise;
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            try {
                raise();
            } catch (const std::exception& error) {
                application_.reportError(error);
            }
        }
        return QObject::event(event);
    }

private:
    app::TApplication& application_;
};

struct Shown {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int boxes = 0;
};

} // namespace

class TestErrorReport : public QObject {
    Q_OBJECT

private slots:
    void reported_data();
    void reported();
};

void TestErrorReport::reported_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boxes");
    QTest::newRow("message gains a full stop") << 0 << "No context-sensitive help installed." << 1;
    QTest::newRow("message ending in a full stop") << 1 << "Stopped." << 1;
    QTest::newRow("silent kind is dropped") << 2 << "" << 0;
}

void TestErrorReport::reported()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(int, boxes);

    int argc = 1;
    char name[] = "tst_errorreport";
    char* argv[] = {name, nullptr};
    app::TApplication application(argc, argv);
    QCOMPARE(QString::fromStdString(application.title()), QString("tst_errorreport"));

    Thrower thrower(application);
    thrower.raise = [kind] {
        switch (kind) {
        case 0: throw menu::EMenuError("No context-sensitive help installed");
        case 1: throw menu::EMenuError("Stopped.");
        default: throw menu::EAbort();
        }
    };
    Shown shown;
    // Answer each box as a user would, noting what it said.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++shown.boxes;
            shown.caption = box->windowTitle();
            shown.text = box->text();
            shown.icon = box->icon();
            box->accept();
        }
    });
    answer.start();

    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    bool loopWentOn = false;
    QTimer::singleShot(300, [&] {
        loopWentOn = true;
        QCoreApplication::quit();
    });
    application.exec();

    QVERIFY(loopWentOn);
    QCOMPARE(shown.boxes, boxes);
    if (boxes) {
        QCOMPARE(shown.caption, QString::fromStdString(application.title()));
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.icon, QMessageBox::Critical);
    }
}

QTEST_APPLESS_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
