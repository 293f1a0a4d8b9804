#pragma once

#include "menu_row_style.h"

#include <QMenu>

namespace app {

class MenuBarSync;
class RowDescriptions;

// A drop-down menu of the bench: Qt's QMenu, whose rows show what their records say. Each row's
// style option carries the row's action and its marks, which come from the record, never from the
// action: Qt is never told that a row can be checked, so nothing flips a mark but the model.
class BenchMenu : public QMenu, public images::DescribedMenu {
    Q_OBJECT
public:
    BenchMenu(const MenuBarSync& sync, const RowDescriptions& rows, QWidget* parent);

    // What binds the menu's rows to their records.
    const MenuBarSync& sync() const { return sync_; }

    bool describeRow(const QAction* action, images::RowDescription& row) const override;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const MenuBarSync& sync_;
    const RowDescriptions& rows_;
};

} // namespace app
