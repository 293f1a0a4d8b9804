#include "bench_menu.h"

namespace app {

BenchMenu::BenchMenu(Describe describe, QWidget* parent)
    : QMenu(parent), describe_(std::move(describe))
{
}

void BenchMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    row_ = images::OwnerDrawnRow();
    styled_ = describe_ && describe_(action, row_) ? &row_ : nullptr;
}

} // namespace app
