// The menus as a person sees them, one PNG file per menu: builds the window as the program does
// (the definition from the resources, with the program's addition where it carries one), pops up
// every drop-down menu and every submenu that can be shown, and saves what it grabs.
//
//   QT_QPA_PLATFORM=offscreen QT_FONT_DPI=120 build/gallery-icons OUT [OWNER [ROW]]
//
// writes OUT/<program>/<dpi>/<OwnerName>.png for every such menu, and OUT/<program>/<dpi>/menus.txt
// with one line per menu: the owner's name, a tab, and the captions that lead to it. <program> is
// iconbench for the build with the image list, plainbench for the one without. A menu whose owner
// is hidden or disabled, or any owner above it, is left out: nobody can open it. With OWNER, only
// the menu of the record of that name is saved (every menu is still opened on the way, as a
// person opens them); with ROW, with the row of that record highlighted, as the arrow keys or
// the mouse highlight it.
//
// The screen's logical DPI reaches the widgets as it is (Qt's own scaling off, as the programs
// start); on the offscreen platform QT_FONT_DPI sets it. Fonts are fixed (DejaVu Sans, Fusion),
// so that the pictures depend on nothing of the machine they are made on.
#include "app/binding/menu_bar_sync.h"
#include "app/shell/desktop_look.h"
#include "app/shell/process_wide.h"
#include "app/window/form32.h"
#include "app/window/form_loader.h"
#include "menu/shown_caption.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

using menu::TMenuItem;

namespace {

QString shownCaption(const TMenuItem& item)
{
    return QString::fromStdString(menu::ShownCaption(item.Caption()));
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

class Gallery {
public:
    Gallery(app::TForm32& form, const QString& folder, const QString& only,
            const QString& highlighted)
        : form_(form), folder_(folder), only_(only), highlighted_(highlighted)
    {
    }

    // Every menu below `owner` that can be shown, depth first, in menu order.
    void walk(TMenuItem& owner, const QString& path)
    {
        for (int i = 0; i < owner.Count(); ++i) {
            TMenuItem& item = owner.Items(i);
            if (!item.Visible() || !item.Enabled() || item.Count() == 0)
                continue;
            const QString here = path.isEmpty() ? shownCaption(item)
                                                : path + QStringLiteral(" > ") + shownCaption(item);
            if (save(item, here))
                walk(item, here);
        }
    }

    int saved() const { return saved_; }
    int failed() const { return failed_; }
    const QStringList& lines() const { return lines_; }

private:
    bool save(TMenuItem& owner, const QString& path)
    {
        QMenu* menu = form_.sync().menuOf(owner);
        if (!menu)
            return false; // the binding shows no menu for it: nothing opens
        menu->popup(QPoint(0, 0));
        settle();
        const bool hasRows = !menu->actions().isEmpty();
        const QString name = QString::fromStdString(owner.Name());
        if (hasRows && (only_.isEmpty() || name == only_)) {
            if (!highlighted_.isEmpty()) {
                const TMenuItem* row = form_.mainMenu().FindItemByName(highlighted_.toStdString());
                QAction* action = row ? form_.sync().actionOf(*row) : nullptr;
                if (!action || !menu->actions().contains(action)) {
                    std::fprintf(stderr, "gallery: %s shows no row %s\n", qPrintable(name),
                                 qPrintable(highlighted_));
                    ++failed_;
                } else {
                    menu->setActiveAction(action);
                    settle();
                }
            }
            const QString file = folder_ + QLatin1Char('/') + name + QStringLiteral(".png");
            if (menu->grab().save(file)) {
                ++saved_;
                lines_ << name + QLatin1Char('\t') + path;
            } else {
                ++failed_;
                std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(file));
            }
        }
        menu->close();
        settle();
        return hasRows;
    }

    app::TForm32& form_;
    QString folder_;
    QString only_;
    QString highlighted_;
    QStringList lines_;
    int saved_ = 0;
    int failed_ = 0;
};

std::unique_ptr<app::TForm32> buildForm(bool& withImages)
{
    // As the program loads it: its definition, and its addition where it carries one.
    auto form =
        std::make_unique<app::TForm32>(app::loadForm(app::resourceTexts(), app::resourceFiles()));
    withImages = form->menuImages() != nullptr;
    return form;
}

} // namespace

int main(int argc, char** argv)
{
    // As the programs start.
    app::prepareToolkitEnvironment();
    QApplication application(argc, argv);
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER [OWNER [ROW]]\n", argv[0]);
        return 2;
    }
    app::setProgramLook(application);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));

    try {
        bool withImages = false;
        std::unique_ptr<app::TForm32> form = buildForm(withImages);
        const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
        const QString folder =
            QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') +
            (withImages ? QStringLiteral("iconbench") : QStringLiteral("plainbench")) +
            QLatin1Char('/') + QString::number(dpi);
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "gallery: cannot make %s\n", qPrintable(folder));
            return 1;
        }
        Gallery gallery(*form, folder, argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString(),
                        argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
        gallery.walk(form->mainMenu().Items(), QString());

        QFile list(folder + QStringLiteral("/menus.txt"));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(list.fileName()));
            return 1;
        }
        QTextStream out(&list);
        out.setEncoding(QStringConverter::Utf8);
        for (const QString& line : gallery.lines())
            out << line << '\n';
        std::printf("%s: %d menus\n", qPrintable(folder), gallery.saved());
        return gallery.failed() == 0 && gallery.saved() > 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gallery: %s\n", error.what());
        return 1;
    }
}
