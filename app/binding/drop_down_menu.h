#pragma once

#include "app/bar/bar_menu.h"

namespace app {

class ImageColumnOptions;

// A drop-down menu of the bench: a QMenu that the bar places (BarMenu), whose rows show what their
// records say. Each row's style option carries the row's marks and picture, which come from the
// record, never from the action: Qt is never told that a row can be checked, so nothing flips a
// mark but the model.
class DropDownMenu : public BarMenu {
    Q_OBJECT
public:
    DropDownMenu(const ImageColumnOptions& pictures, QWidget* parent);

    // Whether its rows have been made (they are, when it first opens).
    bool rowsMade() const { return rowsMade_; }
    void markRowsMade() { rowsMade_ = true; }

    // Public: a row as the menu hands it to the style, for the probe and the tests too.
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    const ImageColumnOptions& pictures_;
    bool rowsMade_ = false;
};

} // namespace app
