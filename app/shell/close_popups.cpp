/*
 * Closes whichever popup Qt reports active, until it reports none.
 */
#include "app/shell/close_popups.h"

#include <QApplication>
#include <QWidget>

namespace app {

void closePopups()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace app
