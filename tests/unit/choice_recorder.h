#pragma once

// The records a window's main menu reports chosen, by name, in order: for the offscreen tests
// that check what keys and clicks choose.
#include "menu/main_menu.h"

#include <QStringList>

// Stands between the menu and the binding; the menu must outlive it.
class ChoiceRecorder : public menu::MenuObserver {
public:
    explicit ChoiceRecorder(menu::TMainMenu& menu) : menu_(menu), next_(menu.Observer())
    {
        menu_.SetObserver(this);
    }
    ~ChoiceRecorder() override
    {
        if (menu_.Observer() == this)
            menu_.SetObserver(next_);
    }
    void RowChanged(menu::TMenuItem& item) override { next_->RowChanged(item); }
    void RowsChanged(menu::TMenuItem& owner) override { next_->RowsChanged(owner); }
    void ItemChosen(menu::TMenuItem& item) override
    {
        chosen << QString::fromStdString(item.Name());
        next_->ItemChosen(item);
    }
    QStringList chosen;

private:
    menu::TMainMenu& menu_;
    menu::MenuObserver* next_;
};
