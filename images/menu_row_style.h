#pragma once

#include <QImage>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

class QAction;

namespace images {

class TImageList;

// What one row of a drop-down menu shows, as the menu's records say.
struct RowDescription {
    bool separator = false;
    bool checked = false;
    bool radio = false;
    bool enabled = true;
    QString caption;  // with its access-key marker
    QString shortCut; // the shortcut text, empty when the row shows none
    // The system draws the row's picture itself; otherwise the toolkit draws the whole row.
    bool ownerDrawn = false;
    bool wholeRow = false; // the system lays out the whole row (a list is bound), or only
                           // puts the picture into the toolkit's row
    int imageIndex = -1;
    const TImageList* images = nullptr; // the list bound to the menu, if any
    QImage bitmap;                      // the record's own picture, transparent colour removed
};

// A menu that describes each of its rows by the row's action. It sets the action as the style
// option's `styleObject` (the object being styled), so that the style can ask for it.
class DescribedMenu {
public:
    virtual ~DescribedMenu() = default;
    // False for an action that is not one of its rows.
    virtual bool describeRow(const QAction* action, RowDescription& row) const = 0;
};

// Measures and draws the rows that a DescribedMenu says are owner-drawn; every other row, and
// everything else, is the base style's. It lives with the pictures because it draws them: the
// image list's cells, the records' bitmaps and the marks beside them.
class MenuRowStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;

    // The image column of a row that the system lays out: as large as the check-mark glyph and
    // at least the list's image size.
    int imageColumnWidth(const QWidget* widget) const;
    int checkGlyph(const QWidget* widget) const;

private:
    // A row the toolkit draws; a highlighted disabled one on the highlight too.
    void drawToolkitRow(const QStyleOptionMenuItem& option, QPainter& painter,
                        const QWidget* widget) const;
    void drawRow(const RowDescription& row, const QStyleOptionMenuItem& option, QPainter& painter,
                 const QWidget* widget) const;
    void drawPicture(const RowDescription& row, const QStyleOptionMenuItem& option, QRect column,
                     QPainter& painter, const QWidget* widget) const;
};

} // namespace images
