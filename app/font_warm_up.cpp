#include "app/font_warm_up.h"

#include <QFontDatabase>
#include <QStringList>
#include <QThread>

namespace app {

void warmUpFontDatabase()
{
    // Every function of QFontDatabase is thread-safe; any of them fills the database once.
    QFontDatabase::families();
}

FontDatabaseWarmUp::FontDatabaseWarmUp()
{
    if (QThread::idealThreadCount() > 1)
        thread_ = std::jthread(warmUpFontDatabase);
}

void FontDatabaseWarmUp::finish()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace app
