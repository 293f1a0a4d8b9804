// The first opening of the largest menu (the bar's "Document" title) and the largest submenu
// ("Transform"), with iconbench's window and its owner-drawn rows, against Qt drawing the same
// rows itself: the same texts, shortcut texts, enabled and check states and the image list's
// pictures as icons, in a plain QMenu with the application's style and no proxy.
//
//   QT_QPA_PLATFORM=offscreen build/bench/first_open [--iterations N]
//
// A first opening is timed from QMenu::popup() until the event that brings the menu's first
// paint has been handled: Qt paints every row into the backing store and flushes it while it
// handles the window's first exposure (or an update request), and the filter below stops the
// clock when that handling returns. So it holds what a person waits for when the menu opens for
// the first time: aboutToShow (the model's rules, and the making of the menu's rows, which a menu
// gets when it first opens), the layout of every row, the native window, and the first full paint.
// The Qt-drawn copies are built before their clock starts: for them only the layout, the native
// window and the paint are timed. Each round builds a fresh window from the
// definition (untimed) so that every menu is opened for the first time; the Qt-drawn copies are
// fresh QMenus each round too. Process-wide caches (glyphs, the style's pixmaps) are warm after a
// first opening made before the rounds, whose time is reported on its own as "cold".
//
// Under callgrind (valgrind --tool=callgrind) each timed stretch is dumped on its own, named after
// the menu and the drawing; bench/first_open_instructions.py reads them.
#include "app/bar/menu_bar.h"
#include "app/binding/drop_down_menu.h"
#include "app/binding/menu_bar_sync.h"
#include "app/shell/application.h"
#include "app/shell/process_wide.h"
#include "app/shell/startup.h"
#include "app/window/form32.h"
#include "images/image_list.h"
#include "images/item_bitmap_image.h"

#include <QAction>
#include <QActionGroup>
#include <QElapsedTimer>
#include <QEvent>
#include <QMenu>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QWindow>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(label) (void)(label)
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using menu::TMenuItem;

namespace {

// What a row of a bench menu shows once the menu has opened, for Qt to draw itself.
struct RowCopy {
    QString text;
    bool separator = false;
    bool submenu = false;
    bool enabled = true;
    bool checked = false;
    bool radio = false;
    QImage picture;
};

QString withoutMarks(QString text)
{
    return text.remove(QLatin1Char('&'));
}

std::vector<RowCopy> copyRows(app::TForm32& form, QMenu& menu)
{
    std::vector<RowCopy> rows;
    const images::TImageList* list = form.menuImages();
    for (QAction* action : menu.actions()) {
        if (!action->isVisible())
            continue;
        RowCopy row;
        row.separator = action->isSeparator();
        row.submenu = action->menu() != nullptr;
        row.text = action->text();
        row.enabled = action->isEnabled();
        if (const auto* bench = qobject_cast<const app::DropDownMenu*>(&menu)) {
            QStyleOptionMenuItem shown;
            bench->initStyleOption(&shown, action);
            row.checked = shown.checked;
            row.radio = shown.checkType == QStyleOptionMenuItem::Exclusive;
        }
        if (const TMenuItem* item = form.sync().itemOf(action)) {
            if (item->HasBitmap())
                row.picture = images::DecodeItemBitmap(*item->Bitmap());
            else if (list && item->ImageIndex() >= 0 && item->ImageIndex() < list->Count())
                row.picture = list->Image(item->ImageIndex());
        }
        rows.push_back(row);
    }
    return rows;
}

// A plain QMenu with the rows of `rows`; submenu rows get an empty submenu, for their arrow.
QMenu* qtMenu(const std::vector<RowCopy>& rows, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // As the bench's menus: the rows shown are the ones given, separators included.
    menu->setSeparatorsCollapsible(false);
    for (const RowCopy& row : rows) {
        if (row.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action =
            row.submenu ? menu->addMenu(new QMenu(row.text, menu)) : menu->addAction(row.text);
        action->setEnabled(row.enabled);
        action->setCheckable(row.checked);
        action->setChecked(row.checked);
        if (row.checked && row.radio) {
            auto* group = new QActionGroup(action);
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            action->setActionGroup(group);
        }
        if (!row.picture.isNull())
            action->setIcon(QIcon(QPixmap::fromImage(row.picture)));
    }
    return menu;
}

// Pops a menu up and stops the clock once its first paint has been handled.
class FirstPaint : public QObject {
public:
    FirstPaint() { qApp->installEventFilter(this); }

    // Nanoseconds from popup() to the first paint; -1 if the menu did not paint within 10 s.
    qint64 measure(QMenu& menu, QPoint at, const std::string& label)
    {
        menu_ = &menu;
        label_ = label;
        painted_ = false;
        done_ = false;
        bool timedOut = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&timedOut] { timedOut = true; });
        guard.start(10000);

        CALLGRIND_ZERO_STATS;
        clock_.start();
        menu.popup(at);
        if (painted_ && !done_)
            finish(); // painted while it was popped up
        while (!done_ && !timedOut)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        menu_ = nullptr;
        return done_ ? elapsed_ : -1;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!menu_ || done_)
            return false;
        if (event->type() == QEvent::Paint && watched == menu_) {
            painted_ = true;
            return false;
        }
        const bool exposure = event->type() == QEvent::Expose && menu_->windowHandle() &&
                              watched == menu_->windowHandle();
        const bool update = event->type() == QEvent::UpdateRequest && watched == menu_;
        if (!exposure && !update)
            return false;
        // Handled here, as Qt would, so that the clock stops when the handling (the paint and
        // the flush) has returned.
        watched->event(event);
        if (painted_)
            finish();
        return true;
    }

private:
    void finish()
    {
        elapsed_ = clock_.nsecsElapsed();
        done_ = true;
        CALLGRIND_DUMP_STATS_AT(label_.c_str());
    }

    QMenu* menu_ = nullptr;
    std::string label_;
    QElapsedTimer clock_;
    qint64 elapsed_ = 0;
    bool painted_ = false;
    bool done_ = false;
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void showAndWait(QWidget& window)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) &&
           waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    settle();
}

void closeMenu(QMenu& menu)
{
    menu.close();
    settle();
}

struct Target {
    std::string name; // as printed
    const TMenuItem* owner = nullptr;
    QPoint at;
    // Its menu. A submenu's is made with the rows of the menu above, which a person opens on the
    // way: that menu opens and closes first, untimed.
    QMenu& menu(app::TForm32& form) const
    {
        if (QMenu* made = form.sync().menuOf(*owner))
            return *made;
        QMenu& above = *form.sync().menuOf(*owner->Parent());
        above.popup(form.mapToGlobal(QPoint(200, 30)));
        settle();
        closeMenu(above);
        return *form.sync().menuOf(*owner);
    }
};

// The two menus of a freshly built window: the bar's "Document" title and the "Transform"
// submenu (of the Variables title).
std::vector<Target> targets(app::TForm32& form)
{
    std::vector<Target> found;
    app::MenuBar* bar = form.bar();
    for (QAction* action : bar->actions())
        if (action->menu() && withoutMarks(action->text()) == QLatin1String("Document")) {
            const QRect title = bar->actionGeometry(action);
            found.push_back({"Document", form.sync().ownerOf(action->menu()),
                             bar->mapToGlobal(title.bottomLeft())});
        }
    TMenuItem* transform = nullptr;
    menu::ForEachItem(form.mainMenu().Items(), [&transform](TMenuItem& item) {
        if (!transform && item.Count() > 0 &&
            withoutMarks(QString::fromStdString(item.Caption())) == QLatin1String("Transform"))
            transform = &item;
    });
    if (transform && transform->Level() == 2)
        found.push_back({"Transform", transform, form.mapToGlobal(QPoint(300, 40))});
    if (found.size() != 2) {
        std::fprintf(stderr, "first_open: the window has no Document menu or Transform submenu\n");
        std::exit(1);
    }
    return found;
}

std::string pathOf(const TMenuItem& item)
{
    std::string path = item.Caption();
    for (const TMenuItem* above = item.Parent(); above && above->Parent(); above = above->Parent())
        path = above->Caption() + " > " + path;
    return path;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(rank, values.size() - 1)];
}

double median(const std::vector<double>& values)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// The offscreen platform says, at every popup, what it cannot do (grab the keyboard, raise a
// window): nothing that changes a figure.
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fputs(qPrintable(qFormatLogMessage(type, context, message) + QLatin1Char('\n')), stderr);
}

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--iterations N]\n", program);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int iterations = 30;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--iterations") == 0 && i + 1 < argc)
            iterations = std::atoi(argv[++i]);
        else
            return usage(argv[0]);
    }
    if (iterations < 1)
        return usage(argv[0]);

    qInstallMessageHandler(quietPlatform);
    // As the programs start: the application object of the bench, the toolkit prepared alike.
    app::prepareToolkitEnvironment();
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    app::TApplication application(qtArgc, qtArgv);
    FirstPaint firstPaint;

    // The first opening in the process (cold caches), and the rows Qt is to draw.
    std::map<std::string, std::vector<RowCopy>> copies;
    std::map<std::string, double> cold;
    {
        app::TForm32& form = application.createForm();
        if (!form.menuImages()) {
            std::fprintf(stderr, "first_open: the window has no image list\n");
            return 1;
        }
        showAndWait(form);
        std::printf("platform %s, %d dpi, %d rounds\n", qPrintable(QGuiApplication::platformName()),
                    form.targetDpi(), iterations);
        for (const Target& target : targets(form)) {
            QMenu& menu = target.menu(form);
            const qint64 ns = firstPaint.measure(menu, target.at, "cold " + target.name);
            if (ns < 0) {
                std::fprintf(stderr, "first_open: %s did not paint\n", target.name.c_str());
                return 1;
            }
            cold[target.name] = static_cast<double>(ns) / 1e6;
            copies[target.name] = copyRows(form, menu);
            std::printf("%s: %s, %zu rows shown\n", target.name.c_str(),
                        pathOf(*target.owner).c_str(), copies[target.name].size());
            closeMenu(menu);
        }
    }

    // Milliseconds per menu and drawing, one value per round.
    std::map<std::string, std::vector<double>> owner, qt;
    for (int round = 0; round < iterations; ++round) {
        app::TForm32& form = application.createForm();
        showAndWait(form);
        const std::vector<Target> menus = targets(form);
        std::vector<QMenu*> qtMenus;
        for (const Target& target : menus)
            qtMenus.push_back(qtMenu(copies[target.name], form.bar()));
        // Which drawing goes first alternates, so that neither always finds the other's leftovers.
        for (int pass = 0; pass < 2; ++pass) {
            const bool ownerDrawn = (pass == 0) == (round % 2 == 0);
            for (std::size_t i = 0; i < menus.size(); ++i) {
                QMenu& menu = ownerDrawn ? menus[i].menu(form) : *qtMenus[i];
                const std::string label = "round " + std::to_string(round + 1) + " " +
                                          menus[i].name + (ownerDrawn ? " owner-drawn" : " Qt");
                const qint64 ns = firstPaint.measure(menu, menus[i].at, label);
                if (ns < 0) {
                    std::fprintf(stderr, "first_open: %s did not paint\n", label.c_str());
                    return 1;
                }
                (ownerDrawn ? owner : qt)[menus[i].name].push_back(static_cast<double>(ns) / 1e6);
                closeMenu(menu);
            }
        }
    }

    std::printf(
        "\nfirst opening, ms      median      min      p90   (cold: first in the process)\n");
    for (const auto& [name, rows] : copies) {
        const std::vector<double>& a = owner[name];
        const std::vector<double>& b = qt[name];
        std::printf("%-10s owner-drawn %8.3f %8.3f %8.3f   (cold %.3f)\n", name.c_str(), median(a),
                    percentile(a, 0), percentile(a, 0.9), cold[name]);
        std::printf("%-10s Qt          %8.3f %8.3f %8.3f\n", name.c_str(), median(b),
                    percentile(b, 0), percentile(b, 0.9));
        std::vector<double> ratios;
        for (std::size_t i = 0; i < a.size(); ++i)
            ratios.push_back(a[i] / b[i]);
        std::printf(
            "%-10s owner-drawn/Qt: %.2f (ratio of medians), %.2f (median of round ratios)\n",
            name.c_str(), median(a) / median(b), median(ratios));
    }
    return 0;
}
