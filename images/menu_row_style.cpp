#include "images/menu_row_style.h"

#include "images/contrast.h"
#include "images/design_density.h"
#include "images/image_list.h"
#include "images/item_bitmap_image.h"

#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace images {

namespace {

// The option as the base style is to see it: the picture is drawn here.
QStyleOptionMenuItem WithoutPicture(const QStyleOptionMenuItem& option)
{
    QStyleOptionMenuItem plain(option);
    plain.icon = QIcon();
    return plain;
}

// Sizes of the system's own layout, given at 96 DPI and scaled with the screen's logical DPI.
int Scaled(int value, const QWidget* widget)
{
    return ScaleForDpi(value, widget ? widget->logicalDpiX() : kDesignPixelsPerInch);
}

constexpr int kRowPadding = 2;    // left and right of the row
constexpr int kColumnPadding = 4; // around the picture in the image column
constexpr int kTextGap = 4;       // between the image column and the caption
constexpr int kShortcutGap = 12;  // between the caption and the shortcut column
constexpr int kArrowWidth = 14;   // the submenu arrow's column
constexpr int kTextPadding = 6;   // above and below the text
constexpr int kSeparatorHeight = 7;

// A highlighted row that cannot be chosen is a faint box of the highlight on the row's ground,
// still plainly the highlighted row, with its greyed caption moved toward the text colour until it
// reads on the box as greyed entries must (kGreyedContrast), or as text (kTextContrast) where the
// palette's greyed text reads so on its own rows, as a high-contrast palette keeps it.
// Antialiasing draws the thin glyphs of a caption lighter than their colour (at 96 DPI the
// caption reads about a tenth below it), so the colour aims kGlyphMargin above the ratio.
constexpr double kFaintShare = 0.25;
constexpr double kGreyedContrast = 3.0;
constexpr double kTextContrast = 4.5;
constexpr double kGlyphMargin = 1.2;

struct FaintHighlight {
    QColor box;
    QColor outline;
    QColor caption;
};

FaintHighlight FaintHighlightOf(const QPalette& palette)
{
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor ground = palette.color(QPalette::Active, QPalette::Base);
    const QColor greyed = palette.color(QPalette::Disabled, QPalette::Text);
    const QColor box = Mixed(highlight, ground, kFaintShare);
    const double wanted =
        ContrastRatio(greyed, ground) >= kTextContrast ? kTextContrast : kGreyedContrast;
    return {box, highlight,
            ReadableOn(greyed, box, wanted * kGlyphMargin,
                       palette.color(QPalette::Active, QPalette::Text))};
}

void DrawFaintHighlight(const FaintHighlight& faint, QRect rect, QPainter& painter)
{
    painter.save();
    painter.setPen(faint.outline);
    painter.setBrush(faint.box);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

} // namespace

int MenuRowStyle::CheckGlyph(const QWidget* widget) const
{
    return baseStyle()->pixelMetric(PM_IndicatorWidth, nullptr, widget);
}

int MenuRowStyle::ImageColumnWidth(const QWidget* widget) const
{
    return std::max(CheckGlyph(widget), kPictureSide) + Scaled(kColumnPadding, widget);
}

int MenuRowStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    // A disabled row is highlighted as the mouse or the arrow keys reach it, as on the desktop
    // the menu was made for; it still cannot be chosen nor open its submenu.
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    // A menu taller than the screen is one column that scrolls, with arrows at its ends and the
    // highlighted row kept in view, not several columns.
    if (hint == SH_Menu_Scrollable)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize MenuRowStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                     const QSize& size, const QWidget* widget) const
{
    const auto* item =
        type == CT_MenuItem ? qstyleoption_cast<const QStyleOptionMenuItem*>(option) : nullptr;
    if (!item)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    if (drawing_ == Drawing::PicturesOnly) {
        const QStyleOptionMenuItem plain = WithoutPicture(*item);
        return QProxyStyle::sizeFromContents(type, &plain, size, widget);
    }
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        return {size.width(), Scaled(kSeparatorHeight, widget)};
    const int column = ImageColumnWidth(widget);
    const int width = Scaled(kRowPadding, widget) * 2 + column + Scaled(kTextGap, widget) +
                      size.width() + Scaled(kShortcutGap, widget) + Scaled(kArrowWidth, widget);
    const int height =
        std::max(item->fontMetrics.height() + Scaled(kTextPadding, widget),
                 std::max(CheckGlyph(widget), kPictureSide) + Scaled(kColumnPadding, widget));
    return {width, height};
}

void MenuRowStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    if (drawing_ == Drawing::WholeRows) {
        DrawRow(*item, *painter, widget);
        return;
    }
    // The toolkit's row, with the row's picture in its check column.
    DrawToolkitRow(WithoutPicture(*item), *painter, widget);
    if (item->icon.isNull())
        return;
    const int column =
        std::max(item->maxIconWidth, Scaled(20, widget)) + Scaled(kRowPadding, widget);
    DrawPicture(*item, QRect(item->rect.left(), item->rect.top(), column, item->rect.height()),
                *painter, widget);
}

QPixmap MenuRowStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                          const QStyleOption* option) const
{
    if (mode != QIcon::Disabled || !option)
        return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    return QPixmap::fromImage(Embossed(pixmap.toImage(), option->palette.color(QPalette::Light),
                                       option->palette.color(QPalette::Dark)));
}

void MenuRowStyle::DrawToolkitRow(const QStyleOptionMenuItem& option, QPainter& painter,
                                  const QWidget* widget) const
{
    if (option.menuItemType == QStyleOptionMenuItem::Separator) {
        // The base style's line takes its colour from the menu's ground alone and vanishes on
        // black: one line in the palette's shadow or light, whichever stands out from the menu.
        const QPalette& palette = option.palette;
        const QColor ground = palette.color(QPalette::Base);
        const QColor dark = palette.color(QPalette::Dark);
        const QColor light = palette.color(QPalette::Light);
        painter.setPen(ContrastRatio(dark, ground) >= ContrastRatio(light, ground) ? dark : light);
        const int y = option.rect.center().y();
        const int inset = Scaled(kRowPadding, widget);
        painter.drawLine(option.rect.left() + inset, y, option.rect.right() - inset, y);
        return;
    }
    if (!option.state.testFlag(State_Selected) || option.state.testFlag(State_Enabled)) {
        QProxyStyle::drawControl(CE_MenuItem, &option, &painter, widget);
        return;
    }
    // The toolkit draws no highlight under a disabled row: the row goes on a faint one, greyed.
    const FaintHighlight faint = FaintHighlightOf(option.palette);
    DrawFaintHighlight(faint, option.rect, painter);
    QStyleOptionMenuItem unlit(option);
    unlit.state &= ~State_Selected;
    unlit.palette.setColor(QPalette::Disabled, QPalette::Text, faint.caption);
    // Its etched edge would stand out on the box as a second caption.
    unlit.palette.setColor(QPalette::Disabled, QPalette::Light, faint.box);
    QProxyStyle::drawControl(CE_MenuItem, &unlit, &painter, widget);
}

void MenuRowStyle::DrawRow(const QStyleOptionMenuItem& option, QPainter& painter,
                           const QWidget* widget) const
{
    const QRect rect = option.rect;
    QPalette palette = option.palette;
    if (option.menuItemType == QStyleOptionMenuItem::Separator) {
        const int y = rect.center().y();
        const int inset = Scaled(kRowPadding, widget);
        painter.setPen(palette.color(QPalette::Dark));
        painter.drawLine(rect.left() + inset, y, rect.right() - inset, y);
        painter.setPen(palette.color(QPalette::Light));
        painter.drawLine(rect.left() + inset, y + 1, rect.right() - inset, y + 1);
        return;
    }
    // Every highlighted row lies on the highlight; a disabled one on a faint one, greyed.
    const bool selected = option.state.testFlag(State_Selected);
    const bool enabled = option.state.testFlag(State_Enabled);
    if (selected && enabled) {
        painter.fillRect(rect, palette.brush(QPalette::Active, QPalette::Highlight));
    } else if (selected) {
        const FaintHighlight faint = FaintHighlightOf(palette);
        DrawFaintHighlight(faint, rect, painter);
        palette.setColor(QPalette::Disabled, QPalette::Text, faint.caption);
    }

    const int padding = Scaled(kRowPadding, widget);
    const QRect column(rect.left() + padding, rect.top(), ImageColumnWidth(widget), rect.height());
    DrawPicture(option, column, painter, widget);

    const int arrow = Scaled(kArrowWidth, widget);
    const QRect text(column.right() + 1 + Scaled(kTextGap, widget), rect.top(),
                     rect.right() - padding - arrow - (column.right() + Scaled(kTextGap, widget)),
                     rect.height());
    const QPalette::ColorRole role =
        selected && enabled ? QPalette::HighlightedText : QPalette::Text;
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    flags |= proxy()->styleHint(SH_UnderlineShortcut, &option, widget) ? Qt::TextShowMnemonic
                                                                       : Qt::TextHideMnemonic;
    painter.setFont(option.font);
    // The shortcut text follows the caption after a tab, as the menu measured it.
    const qsizetype tab = option.text.indexOf(QLatin1Char('\t'));
    drawItemText(&painter, text, flags, palette, enabled, option.text.left(tab), role);
    if (tab >= 0)
        drawItemText(&painter, text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     palette, enabled, option.text.mid(tab + 1), role);

    if (option.menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOption arrowOption(option);
        arrowOption.rect = QRect(rect.right() - padding - arrow, rect.top(), arrow, rect.height());
        if (selected && enabled)
            arrowOption.palette.setColor(QPalette::ButtonText,
                                         palette.color(QPalette::HighlightedText));
        proxy()->drawPrimitive(PE_IndicatorArrowRight, &arrowOption, &painter, widget);
    }
}

void MenuRowStyle::DrawPicture(const QStyleOptionMenuItem& option, QRect column, QPainter& painter,
                               const QWidget* widget) const
{
    const QPalette& palette = option.palette;
    const bool enabled = option.state.testFlag(State_Enabled);
    const bool marked = option.checked && option.checkType != QStyleOptionMenuItem::NotCheckable;
    const int glyph = CheckGlyph(widget);
    if (!option.icon.isNull()) {
        // One box for every picture (ItemBitmapBox): the list's cells show as they are.
        const QSize size = option.icon.availableSizes().value(0);
        const QSize box = ItemBitmapBox(size, glyph);
        const QPoint at(column.left() + (column.width() - box.width()) / 2,
                        column.top() + (column.height() - box.height()) / 2);
        if (marked) {
            // The checked-item background: a sunken box around the picture.
            const QRect sunken = QRect(at, box).adjusted(-2, -2, 2, 2);
            painter.fillRect(sunken, palette.brush(QPalette::Midlight));
            painter.setPen(palette.color(QPalette::Dark));
            painter.drawLine(sunken.topLeft(), sunken.topRight());
            painter.drawLine(sunken.topLeft(), sunken.bottomLeft());
            painter.setPen(palette.color(QPalette::Light));
            painter.drawLine(sunken.bottomLeft(), sunken.bottomRight());
            painter.drawLine(sunken.topRight(), sunken.bottomRight());
        }
        // A picture with a disabled form of its own (a record's bitmap, which stays as it is)
        // shows that; the style makes any other's, in the row's palette.
        const bool generated = !enabled && option.icon.availableSizes(QIcon::Disabled).isEmpty();
        QPixmap pixmap =
            option.icon.pixmap(size, 1.0, enabled || generated ? QIcon::Normal : QIcon::Disabled);
        if (pixmap.size() != box)
            pixmap = pixmap.scaled(box, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (generated)
            pixmap = proxy()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
        painter.drawPixmap(at, pixmap);
        return;
    }
    if (!marked)
        return;
    // The toolkit's marks as its own rows show them: a ticked box, which carries its own face
    // and so shows on any row, and a bullet in the row's text colour.
    const QRect box(column.left() + (column.width() - glyph) / 2,
                    column.top() + (column.height() - glyph) / 2, glyph, glyph);
    if (option.checkType == QStyleOptionMenuItem::NonExclusive) {
        QStyleOptionButton mark;
        mark.QStyleOption::operator=(option);
        mark.rect = box;
        mark.state = (option.state & (State_Enabled | State_Active)) | State_On;
        proxy()->drawPrimitive(PE_IndicatorCheckBox, &mark, &painter, widget);
        return;
    }
    const bool selected = option.state.testFlag(State_Selected);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(enabled ? QPalette::Active : QPalette::Disabled,
                                   selected ? QPalette::HighlightedText : QPalette::Text));
    const int inset = glyph / 3;
    painter.drawEllipse(QRectF(box.adjusted(inset, inset, -inset, -inset)));
    painter.restore();
}

} // namespace images
