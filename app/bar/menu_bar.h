#pragma once

#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <vector>

class QStyleOptionMenuItem;

namespace app {

// The window's menu bar. Its titles are the widget's actions, each with its menu, and they are
// laid out in order on as many rows as the width needs: no title is ever hidden, and the window
// gives its client area what the rows leave. The selected title is drawn hot (State_Selected)
// while the bar has the keyboard (F10, Alt) or the mouse is over it with no menu open, and
// pressed (State_Selected | State_Sunken) while its menu is open; a title's menu opens under it.
//
// Qt's QMenuBar lays its titles out on one row and hides the rest behind an extension button; its
// layout and its hit testing are private. Its menus hand it the keys they do not use and the
// mouse over the bar through private links; this bar does the same through an event filter on
// the menus it owns (its QMenu children): Left and Right move to the next title, across rows and
// round from the last to the first, Escape in a title's menu goes back to the title, and the
// mouse over another title opens that one's menu.
class MenuBar : public QWidget {
    Q_OBJECT
public:
    explicit MenuBar(QWidget* parent = nullptr);

    // The selected title, hot or pressed; none when the bar is left.
    QAction* activeAction() const { return current_; }
    // Selects `title` and opens its menu, as a click does; nullptr leaves the bar.
    void setActiveAction(QAction* title);
    // Where `title` is, in the bar's coordinates; empty for a title the bar does not show.
    QRect actionGeometry(const QAction* title) const;
    QAction* actionAt(QPoint point) const;
    // The bar has the keyboard (F10, Alt): the window's keys go to keyboardKey().
    bool isKeyboardMode() const { return keyboardMode_; }
    // A key pressed in the window while the bar has the keyboard and no menu is open: Left and
    // Right select, Down, Up, Enter and Space open, Escape leaves. Returns whether the bar took it.
    bool keyboardKey(const QKeyEvent& key);
    // The title the keyboard is on, with no menu open: the one that assistive technology is told
    // has the focus. None while the mouse merely makes a title hot, while a menu is open (its row
    // has the focus then) and once the bar is left.
    QAction* focusedTitle() const;
    // The menu of the pressed title, while it is open.
    QMenu* openMenu() const { return openMenu_; }
    // Removes every title.
    void clear();

    // What F10, or Alt pressed and released alone, does: the first title selected and the keyboard
    // on the bar, or, when the bar has it, the bar left.
    void toggleKeyboardMode();

    void initStyleOption(QStyleOptionMenuItem* option, const QAction* title) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void actionEvent(QActionEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // What the bar does once the open menu has closed.
    enum class AfterClose {
        Leave,    // the bar is left: a choice, a click elsewhere, Alt
        Stay,     // another title's menu opens in its place
        Hot,      // a click on the open title: it stays hot under the mouse
        Keyboard, // Escape: the title stays selected and the bar has the keyboard
    };

    struct Metrics {
        int spacing, hmargin, vmargin, frame;
    };
    Metrics metrics() const;
    QSize titleSize(const QAction* title) const;
    // One rectangle per action, empty for one the bar does not show, and the bar's height, at
    // `width`.
    std::vector<QRect> layOut(int width, int* height) const;
    const std::vector<QRect>& rects() const;
    int barHeight(int rowsHeight) const;

    // The shown titles in order; next/previous round from the last to the first.
    QList<QAction*> shownTitles() const;
    QAction* neighbour(QAction* title, int step) const;

    void select(QAction* title);
    void open(QAction* title, bool firstRow);
    void closeMenu(AfterClose after);
    void menuClosed();
    void enterKeyboardMode(QAction* title);
    void leave(bool menuWasOpen = false);
    // Where the open title's menu may go on the screen.
    QRect menuArea() const;
    void highlightFirstRow(QMenu& menu);
    void announceFocus();

    bool menuKeyPress(QMenu& menu, const QKeyEvent& key);
    bool menuMouseEvent(const QMouseEvent& mouse);

    QPointer<QAction> current_;
    QPointer<QMenu> openMenu_;
    QRect openTitle_; // where the open menu's title was, on the screen, when the menu was placed
    bool keyboardMode_ = false;
    AfterClose afterClose_ = AfterClose::Leave;
    mutable std::vector<QRect> rects_;
    mutable int rectsWidth_ = -1; // the width rects_ were laid out at; -1: laid out again
};

} // namespace app
