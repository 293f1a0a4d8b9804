#include "menu_row_style.h"

#include "image_list.h"
#include "item_bitmap_image.h"
#include "row_picture.h"

#include <QAction>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QWidget>
#include <optional>

namespace images {

namespace {

// The description of the row that `option` styles, when the system draws its picture.
std::optional<RowDescription> ownerDrawnRow(const QStyleOption* option, const QWidget* widget)
{
    const auto* menu = dynamic_cast<const DescribedMenu*>(widget);
    const auto* action = option ? qobject_cast<const QAction*>(option->styleObject) : nullptr;
    RowDescription row;
    if (!menu || !action || !menu->describeRow(action, row) || !row.ownerDrawn)
        return std::nullopt;
    return row;
}

// Sizes of the system's own layout, given at 96 DPI and scaled with the screen's logical DPI.
int scaled(int value, const QWidget* widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return (value * dpi + 48) / 96;
}

constexpr int kRowPadding = 2;    // left and right of the row
constexpr int kColumnPadding = 4; // around the picture in the image column
constexpr int kTextGap = 4;       // between the image column and the caption
constexpr int kShortcutGap = 12;  // between the caption and the shortcut column
constexpr int kArrowWidth = 14;   // the submenu arrow's column
constexpr int kTextPadding = 6;   // above and below the text
constexpr int kSeparatorHeight = 7;

} // namespace

int MenuRowStyle::checkGlyph(const QWidget* widget) const
{
    return baseStyle()->pixelMetric(PM_IndicatorWidth, nullptr, widget);
}

int MenuRowStyle::imageColumnWidth(const QWidget* widget) const
{
    return std::max(checkGlyph(widget), 16) + scaled(kColumnPadding, widget);
}

int MenuRowStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    // A disabled row is highlighted as the mouse or the arrow keys reach it, as on the desktop
    // the menu was made for; it still cannot be chosen nor open its submenu.
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize MenuRowStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                     const QSize& size, const QWidget* widget) const
{
    const std::optional<RowDescription> row =
        type == CT_MenuItem ? ownerDrawnRow(option, widget) : std::nullopt;
    if (!row || !row->wholeRow)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    if (row->separator)
        return {size.width(), scaled(kSeparatorHeight, widget)};
    const int column = imageColumnWidth(widget);
    const int width = scaled(kRowPadding, widget) * 2 + column + scaled(kTextGap, widget) +
                      size.width() + scaled(kShortcutGap, widget) + scaled(kArrowWidth, widget);
    const int height = std::max(option->fontMetrics.height() + scaled(kTextPadding, widget),
                                std::max(checkGlyph(widget), 16) + scaled(kColumnPadding, widget));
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
    const std::optional<RowDescription> row = ownerDrawnRow(option, widget);
    if (!row) {
        drawToolkitRow(*item, *painter, widget);
        return;
    }
    if (row->wholeRow) {
        drawRow(*row, *item, *painter, widget);
        return;
    }
    // The toolkit's row, with the record's picture in its check column instead of a mark.
    QStyleOptionMenuItem plain(*item);
    plain.checkType = QStyleOptionMenuItem::NotCheckable;
    plain.checked = false;
    drawToolkitRow(plain, *painter, widget);
    const int column =
        std::max(item->maxIconWidth, scaled(20, widget)) + scaled(kRowPadding, widget);
    drawPicture(*row, *item,
                QRect(item->rect.left(), item->rect.top(), column, item->rect.height()), *painter,
                widget);
}

void MenuRowStyle::drawToolkitRow(const QStyleOptionMenuItem& option, QPainter& painter,
                                  const QWidget* widget) const
{
    if (!option.state.testFlag(State_Selected) || option.state.testFlag(State_Enabled) ||
        option.menuItemType == QStyleOptionMenuItem::Separator) {
        QProxyStyle::drawControl(CE_MenuItem, &option, &painter, widget);
        return;
    }
    // The toolkit draws no highlight under a disabled row: the row goes on it, greyed.
    painter.fillRect(option.rect, option.palette.brush(QPalette::Active, QPalette::Highlight));
    QStyleOptionMenuItem unlit(option);
    unlit.state &= ~State_Selected;
    // Its etched edge would stand out on the highlight as a second caption.
    unlit.palette.setColor(QPalette::Disabled, QPalette::Light,
                           option.palette.color(QPalette::Active, QPalette::Highlight));
    QProxyStyle::drawControl(CE_MenuItem, &unlit, &painter, widget);
}

void MenuRowStyle::drawRow(const RowDescription& row, const QStyleOptionMenuItem& option,
                           QPainter& painter, const QWidget* widget) const
{
    const QRect rect = option.rect;
    const QPalette& palette = option.palette;
    if (row.separator) {
        const int y = rect.center().y();
        const int inset = scaled(kRowPadding, widget);
        painter.setPen(palette.color(QPalette::Dark));
        painter.drawLine(rect.left() + inset, y, rect.right() - inset, y);
        painter.setPen(palette.color(QPalette::Light));
        painter.drawLine(rect.left() + inset, y + 1, rect.right() - inset, y + 1);
        return;
    }
    // Every highlighted row lies on the highlight, a disabled one too.
    const bool selected = option.state.testFlag(State_Selected);
    if (selected)
        painter.fillRect(rect, palette.brush(QPalette::Active, QPalette::Highlight));

    const int padding = scaled(kRowPadding, widget);
    const QRect column(rect.left() + padding, rect.top(), imageColumnWidth(widget), rect.height());
    drawPicture(row, option, column, painter, widget);

    const int arrow = scaled(kArrowWidth, widget);
    const QRect text(column.right() + 1 + scaled(kTextGap, widget), rect.top(),
                     rect.right() - padding - arrow - (column.right() + scaled(kTextGap, widget)),
                     rect.height());
    // A disabled caption stays grey on the highlight.
    const QPalette::ColorRole role =
        selected && row.enabled ? QPalette::HighlightedText : QPalette::Text;
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    flags |= proxy()->styleHint(SH_UnderlineShortcut, &option, widget) ? Qt::TextShowMnemonic
                                                              : Qt::TextHideMnemonic;
    painter.setFont(option.font);
    drawItemText(&painter, text, flags, palette, row.enabled, row.caption, role);
    if (!row.shortCut.isEmpty())
        drawItemText(&painter, text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     palette, row.enabled, row.shortCut, role);

    if (option.menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOption arrowOption(option);
        arrowOption.rect = QRect(rect.right() - padding - arrow, rect.top(), arrow, rect.height());
        if (selected && row.enabled)
            arrowOption.palette.setColor(QPalette::ButtonText,
                                         palette.color(QPalette::HighlightedText));
        proxy()->drawPrimitive(PE_IndicatorArrowRight, &arrowOption, &painter, widget);
    }
}

void MenuRowStyle::drawPicture(const RowDescription& row, const QStyleOptionMenuItem& option,
                               QRect column, QPainter& painter, const QWidget* widget) const
{
    const QPalette& palette = option.palette;
    const int listCount = row.images ? row.images->Count() : 0;
    const RowPicture picture = PictureOf(row.images != nullptr, listCount, row.imageIndex,
                                         row.checked, row.radio, !row.bitmap.isNull());
    const int glyph = checkGlyph(widget);
    switch (picture) {
    case RowPicture::None: break;
    case RowPicture::ListImage: {
        const QSize size(row.images->Width(), row.images->Height());
        const QPoint at(column.left() + (column.width() - size.width()) / 2,
                        column.top() + (column.height() - size.height()) / 2);
        if (row.checked) {
            // The checked-item background: a sunken box around the picture.
            const QRect box = QRect(at, size).adjusted(-2, -2, 2, 2);
            painter.fillRect(box, palette.brush(QPalette::Midlight));
            painter.setPen(palette.color(QPalette::Dark));
            painter.drawLine(box.topLeft(), box.topRight());
            painter.drawLine(box.topLeft(), box.bottomLeft());
            painter.setPen(palette.color(QPalette::Light));
            painter.drawLine(box.bottomLeft(), box.bottomRight());
            painter.drawLine(box.topRight(), box.bottomRight());
        }
        row.images->Draw(painter, at, row.imageIndex, row.enabled, palette.color(QPalette::Light),
                         palette.color(QPalette::Dark));
        break;
    }
    case RowPicture::CheckMark:
    case RowPicture::RadioMark: {
        // The toolkit's marks as its own rows show them: a ticked box, which carries its own
        // face and so shows on any row, and a bullet in the row's text colour.
        const QRect box(column.left() + (column.width() - glyph) / 2,
                        column.top() + (column.height() - glyph) / 2, glyph, glyph);
        if (picture == RowPicture::CheckMark) {
            QStyleOptionButton mark;
            mark.QStyleOption::operator=(option);
            mark.rect = box;
            mark.state = (option.state & (State_Enabled | State_Active)) | State_On;
            proxy()->drawPrimitive(PE_IndicatorCheckBox, &mark, &painter, widget);
            break;
        }
        const bool selected = option.state.testFlag(State_Selected);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.color(row.enabled ? QPalette::Active : QPalette::Disabled,
                                       selected ? QPalette::HighlightedText : QPalette::Text));
        const int inset = glyph / 3;
        painter.drawEllipse(QRectF(box.adjusted(inset, inset, -inset, -inset)));
        painter.restore();
        break;
    }
    case RowPicture::Bitmap: {
        const QSize box = ItemBitmapBox(row.bitmap.size(), glyph);
        const QRect target(column.left() + (column.width() - box.width()) / 2,
                           column.top() + (column.height() - box.height()) / 2, box.width(),
                           box.height());
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target,
                          row.bitmap.scaled(box, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        painter.restore();
        break;
    }
    }
}

} // namespace images
