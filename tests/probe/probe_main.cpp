// A test build of the bench: the same program, reporting on standard output what the menu rules
// did and where the rows of each shown menu are, so that end-to-end tests can drive the real
// window with the real mouse and keyboard and check the outcome.
#include "app/binding/drop_down_menu.h"
#include "app/binding/menu_bar_sync.h"
#include "app/keys/shortcut_filter.h"
#include "app/shell/application.h"
#include "app/shell/startup.h"
#include "app/window/form32.h"

#include "app/bar/menu_bar.h"
#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QStyleOptionMenuItem>
#include <QWindow>
#include <cstdio>

namespace {

// The flush after each line matters because standard output into a pipe is block buffered: a test
// waiting for "ready" or "shown" would wait on text still held here. The trace sink uses this
// function too, so traces and reports share one stream in the order they happen.
void say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Position then size, parted by spaces: a row at (10, 20) of 200 by 22 pixels gives "10 20 200
// 22".
std::string rect(const QRect& r)
{
    return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           " " + std::to_string(r.height());
}

class Reporter : public QObject {
public:
    explicit Reporter(app::TForm32& form) : form_(form)
    {
        // The main window has the keyboard focus: what the display server sends goes to it.
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            if (window && window == form_.windowHandle())
                say("active");
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application, the filter sees the events of other objects too, so the
        // cast picks the menus out of whatever else is shown.
        if (event->type() == QEvent::Show) {
            if (auto* menu = qobject_cast<QMenu*>(watched))
                reportMenu(*menu);
        } else if (event->type() == QEvent::Expose && !ready_ && form_.windowHandle() &&
                   watched == form_.windowHandle() && form_.windowHandle()->isExposed()) {
            // Expose events go to the native window, not the widget, and come again whenever it is
            // uncovered; the flag keeps the "ready" report to the first one that finds it exposed.
            ready_ = true;
            reportWindow();
        }
        // False lets the event go on to its receiver, so reporting leaves the program's behaviour
        // unchanged.
        return false;
    }

private:
    void reportWindow()
    {
        const QWidget* client = form_.clientArea();
        const app::MenuBar* bar = form_.bar();
        say("ready window=" + std::to_string(form_.winId()) +
            " client=" + std::to_string(client->width()) + "x" + std::to_string(client->height()) +
            " bar=" + std::to_string(bar->height()) + " dpi=" + std::to_string(form_.targetDpi()) +
            " font=" + std::to_string(form_.scaledFontHeight()));
        for (QAction* action : bar->actions())
            if (const menu::TMenuItem* item = form_.sync().itemOf(action))
                say("title " + item->Name() + " " +
                    rect(QRect(bar->mapToGlobal(bar->actionGeometry(action).topLeft()),
                               bar->actionGeometry(action).size())));
        // What the platform draws around the window: nothing on X11 (the window manager's frame is
        // not the window's), Qt's own title bar and border where the compositor wants them drawn
        // by the client (mutter).
        const QMargins frame = form_.windowHandle()->frameMargins();
        say("frame " + std::to_string(frame.left()) + " " + std::to_string(frame.top()) + " " +
            std::to_string(frame.right()) + " " + std::to_string(frame.bottom()));
    }

    void reportMenu(QMenu& menu)
    {
        const menu::TMenuItem* owner = form_.sync().ownerOf(&menu);
        say("shown " + (owner ? owner->Name() : std::string("?")));
        const auto* bench = qobject_cast<const app::DropDownMenu*>(&menu);
        for (QAction* action : menu.actions()) {
            const menu::TMenuItem* item = form_.sync().itemOf(action);
            QStyleOptionMenuItem shown; // the row as the menu draws it
            if (bench)
                bench->initStyleOption(&shown, action);
            const QRect local = menu.actionGeometry(action);
            say("row " + (item ? item->Name() : std::string("?")) + " " +
                rect(QRect(menu.mapToGlobal(local.topLeft()), local.size())) + " checked=" +
                (shown.checked ? "1" : "0") + " enabled=" + (action->isEnabled() ? "1" : "0") +
                " text=" + action->text().replace('\t', "\\t").toStdString());
        }
        say("end " + (owner ? owner->Name() : std::string("?")));
    }

    app::TForm32& form_;
    bool ready_ = false;
};

// What the model tells the binding, told on: a record chosen, a shown row that took up a change
// of its record, rows laid out again. It stands before the binding as the model's observer and
// steps out when the binding goes, before the model.
class ModelReporter : public QObject, public menu::MenuObserver {
public:
    ModelReporter(menu::TMainMenu& model, app::MenuBarSync& sync)
        : model_(model), sync_(sync), next_(model.Observer())
    {
        model_.SetObserver(this);
        connect(&sync, &QObject::destroyed, this, [this] {
            if (model_.Observer() == this)
                model_.SetObserver(nullptr);
            next_ = nullptr;
        });
    }
    void RowChanged(menu::TMenuItem& item) override
    {
        if (!next_)
            return;
        next_->RowChanged(item);
        if (sync_.actionOf(item))
            say("row " + item.Name() + " checked=" + (item.Checked() ? "1" : "0"));
    }
    void RowsChanged(menu::TMenuItem& owner) override
    {
        if (!next_)
            return;
        next_->RowsChanged(owner);
        say("rows " + (owner.Name().empty() ? std::string("(bar)") : owner.Name()));
    }
    void ItemChosen(menu::TMenuItem& item) override
    {
        if (!next_)
            return;
        next_->ItemChosen(item);
        say("chosen " + item.Name());
    }

private:
    menu::TMainMenu& model_;
    app::MenuBarSync& sync_;
    menu::MenuObserver* next_;
};

// What the rules did, one line each, from the objects that know it.
void reportRules(app::TApplication& application, app::TForm32& form)
{
    using menu::TMenuItem;
    QObject::connect(&application, &app::TApplication::hintChanged,
                     [](const std::string& hint) { say("hint " + hint); });
    QObject::connect(&application, &app::TApplication::helpAsked,
                     [](std::int32_t context) { say("help " + std::to_string(context)); });
    QObject::connect(&application, &app::TApplication::errorShown,
                     [](const std::string& text) { say("error " + text); });
    // The event loop ended as it ends on a close request, not the process cut short.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { say("quit"); });
    app::MenuBarSync& sync = form.sync();
    (new ModelReporter(form.mainMenu(), sync))->setParent(&application);
    // A submenu about to open, after the binding has run the before-opening rule for it.
    const auto reportOpening = [&sync](QMenu* menu) {
        QObject::connect(menu, &QMenu::aboutToShow, menu, [&sync, menu] {
            if (const TMenuItem* owner = sync.ownerOf(menu))
                say("open " + owner->Name());
        });
    };
    for (QMenu* menu : form.bar()->menus())
        reportOpening(menu);
    QObject::connect(form.bar(), &app::MenuBar::menuAttached, reportOpening);
    QObject::connect(&form.shortcuts(), &app::ShortcutFilter::offered,
                     [](menu::TShortCut code, bool altGr, bool consumed) {
                         say("key " + std::to_string(code) + (altGr ? " altgr" : "") +
                             " consumed=" + (consumed ? "1" : "0"));
                     });
}

} // namespace

int main(int, char** argv)
{
    return app::runBench(argv[0], [](app::TApplication& application) {
        reportRules(application, *application.mainForm());
        auto* reporter = new Reporter(*application.mainForm());
        reporter->setParent(&application);
        application.installEventFilter(reporter);
    });
}
