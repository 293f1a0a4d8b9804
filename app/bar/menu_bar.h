#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

class QMenu;
class QStyleOptionMenuItem;

namespace app {

class MenuNavigation;

// The window's menu bar. Its titles are the widget's actions, each with its menu, laid out in
// order on as many rows as the width needs (title_layout): no title is ever hidden, and the window
// gives its client area what the rows leave. One title at most is selected: drawn hot
// (State_Selected) while the bar has the keyboard (F10, Alt) or the mouse is over it with no menu
// open, and pressed (State_Selected | State_Sunken) while its menu is open under it (BarMenu,
// menu_placement).
//
// The bar takes no focus of Qt's. The window's keys reach it through MenuBarKeys; the keys and
// the mouse in its open menus, through MenuNavigation, on the menus attached to it. What a tool
// is told of the focus is the bar's: the title the keyboard is on, and the window once the bar
// is left (Qt would tell it of the bar itself on every change of its focus).
class MenuBar : public QWidget {
    Q_OBJECT
public:
    explicit MenuBar(QWidget* parent = nullptr);
    ~MenuBar() override;

    // Makes `menu` (a title's, or a submenu below one) a menu of the bar, which navigates it, and
    // then says so (menuAttached) to what else watches the bar's menus: their event filters go on
    // after the bar's, and Qt hands an event to the filter installed last first. So the hints,
    // help requests and the rest see a menu's keys before the bar's navigation does, in the order
    // they connected.
    void attach(QMenu& menu);
    // The menus attached so far.
    const QList<QPointer<QMenu>>& menus() const { return menus_; }

    // Removes every title.
    void clear();

    // The selected title, hot or pressed; none when the bar is left.
    QAction* activeAction() const { return current_; }
    // Selects `title` and opens its menu, as a click does; nullptr leaves the bar.
    void setActiveAction(QAction* title);
    // The selected title's menu, while it is open.
    QMenu* openMenu() const;

    // Where `title` is, in the bar's coordinates; empty for a title the bar does not show.
    QRect actionGeometry(const QAction* title) const;
    QAction* actionAt(QPoint point) const;
    // The title under a point of the screen, if the bar shows one there.
    QAction* titleAt(QPoint global) const;
    // The shown title `step` places after `title` (before it, negative), round from the last to
    // the first; from none, the first.
    QAction* neighbour(const QAction* title, int step) const;

    // Closes what is open and opens `title`'s menu under it, on its first row where `firstRow`
    // (as Down in the menu does, a submenu of that row still shut). A disabled title is selected
    // and opens nothing.
    void open(QAction* title, bool firstRow);
    // Every menu closes; nothing is selected and the bar has no keyboard.
    void leave();
    // Every menu closes; the selected title keeps the keyboard (Escape in a title's menu).
    void backToTitle();
    // Every menu closes; the selected title stays hot under the mouse (a click on it).
    void closeUnderTheMouse();

    // What F10, or Alt pressed and released alone, does: the first title selected and the keyboard
    // on the bar, or, when the bar has it, the bar left.
    void toggleKeyboardMode();
    // The bar has the keyboard (F10, Alt), a menu open or not.
    bool isKeyboardMode() const { return keyboardMode_; }
    // The title the keyboard is on, with no menu open: the one assistive technology is told has
    // the focus. None while the mouse merely makes a title hot, while a menu is open (its row has
    // the focus then) and once the bar is left.
    QAction* focusedTitle() const;
    // Left and Right while the keyboard is on a title: the neighbour `step` places on.
    void moveSelection(int step);

    void initStyleOption(QStyleOptionMenuItem* option, const QAction* title) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void menuAttached(QMenu* menu);

protected:
    void actionEvent(QActionEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Metrics {
        int spacing, hmargin, vmargin, frame;
    };
    Metrics metrics() const;
    QSize titleSize(const QAction* title) const;
    // Each action's place at `width` (empty for one the bar does not show), and the bar's height.
    std::vector<QRect> layOut(int width, int* height) const;
    // The places at the bar's width, laid out again when the width or the titles change.
    const std::vector<QRect>& rects() const;
    int barHeight(int rowsHeight) const;
    QRect onScreen(const QAction* title) const;

    void select(QAction* title);
    // Hides every open menu of the bar, innermost first: hidden, not closed (closing a window
    // destroys its native window). What the bar does next is the caller's.
    void closeMenus();
    // A title's menu hid; if not by the bar's own doing (a choice, a click elsewhere, F1), the bar
    // is left.
    void menuHidden(const QMenu& menu);
    // The bar at rest: nothing selected, no keyboard. Assistive technology, told of the focus on
    // a title or a row before (`toldOfFocus`), hears that it is back on the window.
    void rest(bool toldOfFocus);
    void announceFocus();
    // Where the open title's menu may go on the screen.
    QRect menuArea() const;
    static void highlightFirstRow(QMenu& menu);

    MenuNavigation* navigation_;
    QList<QPointer<QMenu>> menus_;
    QPointer<QAction> current_;
    QRect openTitle_; // where the open menu's title was on the screen when it opened
    bool keyboardMode_ = false;
    bool closing_ = false; // the bar is hiding its menus itself
    mutable std::vector<QRect> rects_;
    mutable int rectsWidth_ = -1; // the width rects_ were laid out at; -1: laid out again
};

} // namespace app
