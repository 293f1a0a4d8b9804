#pragma once

#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace images {

// Draws a menu's rows from their style options alone, as Qt's styles do: the menu fills in the
// caption and the shortcut text ("Caption\tShortcut"), the enabled state, the mark (checkType and
// checked) and the row's picture as the icon, which lies on a sunken box where the row also has a
// mark. Every other control is the base style's. It lives with the pictures because it draws
// them: the image list's cells, the records' bitmaps and the marks beside them.
class MenuRowStyle : public QProxyStyle {
    Q_OBJECT
public:
    enum class Drawing {
        WholeRows,    // lays out and draws every row (the image list is bound to the menu)
        PicturesOnly, // the base style draws the rows; a row's picture goes into its check column
    };
    explicit MenuRowStyle(Drawing drawing) : drawing_(drawing) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    // A disabled picture is the image's emboss in the option's Light and Dark.
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                const QStyleOption* option) const override;

    // The image column of a row that the system lays out: as large as the check-mark glyph and
    // at least the list's image size.
    int ImageColumnWidth(const QWidget* widget) const;
    int CheckGlyph(const QWidget* widget) const;

private:
    // A row the toolkit draws; a highlighted disabled one on the highlight too.
    void DrawToolkitRow(const QStyleOptionMenuItem& option, QPainter& painter,
                        const QWidget* widget) const;
    void DrawRow(const QStyleOptionMenuItem& option, QPainter& painter,
                 const QWidget* widget) const;
    void DrawPicture(const QStyleOptionMenuItem& option, QRect column, QPainter& painter,
                     const QWidget* widget) const;

    Drawing drawing_;
};

} // namespace images
