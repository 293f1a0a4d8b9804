#pragma once

#include "menu_row_style.h"

#include <QMenu>
#include <functional>

namespace app {

// A drop-down menu of the bench: Qt's QMenu, which tells the row style which of its rows the
// system draws itself.
class BenchMenu : public QMenu, public images::OwnerDrawnMenu {
    Q_OBJECT
public:
    // Fills the description of the row of `action`; false when the toolkit draws that row.
    using Describe = std::function<bool(const QAction* action, images::OwnerDrawnRow& row)>;

    BenchMenu(Describe describe, QWidget* parent);

    const images::OwnerDrawnRow* styledRow() const override { return styled_; }

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    Describe describe_;
    // The row whose option Qt set up last: Qt measures and paints each row right after.
    mutable images::OwnerDrawnRow row_;
    mutable const images::OwnerDrawnRow* styled_ = nullptr;
};

} // namespace app
