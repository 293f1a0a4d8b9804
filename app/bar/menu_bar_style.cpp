#include "app/bar/menu_bar_style.h"

#include "images/contrast.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

namespace app {

namespace {

// How much of the highlight fills a hot title: enough to stand out from the bar in a light and a
// dark palette, little enough for the bar's text colour to read on it.
constexpr double kHotShare = 0.35;

} // namespace

void MenuBarStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const
{
    const auto* title = element == CE_MenuBarItem
                            ? qstyleoption_cast<const QStyleOptionMenuItem*>(option)
                            : nullptr;
    const bool selected = title && (title->state & State_Selected);
    if (title && !selected && title->rect.bottom() < title->menuRect.bottom()) {
        // Above the bar's last row: the base style's line under a title is the bar's lower edge,
        // so it is left out here.
        QRect above = title->rect;
        above.setBottom(above.bottom() - 1);
        painter->save();
        painter->setClipRect(above, Qt::IntersectClip);
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
        painter->fillRect(QRect(title->rect.bottomLeft(), title->rect.bottomRight()),
                          title->palette.color(QPalette::Window));
        return;
    }
    if (!selected || (title->state & State_Sunken)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QPalette& palette = title->palette;
    const QColor ground = palette.color(QPalette::Window);
    const QColor highlight = palette.color(QPalette::Highlight);
    painter->save();
    painter->fillRect(title->rect, ground);
    painter->setPen(highlight);
    painter->setBrush(images::Mixed(highlight, ground, kHotShare));
    painter->drawRect(title->rect.adjusted(0, 0, -1, -1));
    int alignment = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    if (!proxy()->styleHint(SH_UnderlineShortcut, title, widget))
        alignment |= Qt::TextHideMnemonic;
    // The text where the base style puts it on a title that is not selected.
    proxy()->drawItemText(painter, title->rect.adjusted(0, 1, 0, -3), alignment, palette,
                          title->state & State_Enabled, title->text, QPalette::WindowText);
    painter->restore();
}

} // namespace app
