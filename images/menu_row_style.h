#pragma once

#include <QImage>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace images {

class TImageList;

// What the system needs to draw one row of a drop-down menu itself.
struct OwnerDrawnRow {
    bool separator = false;
    bool checked = false;
    bool radio = false;
    bool enabled = true;
    int imageIndex = -1;
    const TImageList* images = nullptr; // the list bound to the menu, if any
    QImage bitmap;                      // the record's own picture, transparent colour removed
    bool wholeRow = false; // the system lays out the whole row (a list is bound), or only
                           // puts the picture into the toolkit's row
};

// A menu whose rows may be drawn by the system: it says, while Qt sets up the style option of a
// row, whether that row is one of them.
class OwnerDrawnMenu {
public:
    virtual ~OwnerDrawnMenu() = default;
    virtual const OwnerDrawnRow* styledRow() const = 0;
};

// Measures and draws the rows that an OwnerDrawnMenu marks; every other row, and everything else,
// is the base style's.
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
    void drawRow(const OwnerDrawnRow& row, const QStyleOptionMenuItem& option, QPainter& painter,
                 const QWidget* widget) const;
    void drawPicture(const OwnerDrawnRow& row, const QStyleOptionMenuItem& option, QRect column,
                     QPainter& painter, const QWidget* widget) const;
};

} // namespace images
