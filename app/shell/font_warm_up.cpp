#include "app/shell/font_warm_up.h"

#include <QFontDatabase>
#include <QStringList>
#include <QThread>
#include <sys/resource.h>
#include <system_error>

namespace app {

namespace {

// A start maps about 300 MB of address space when nothing limits it, and adapts to less (a bare Qt
// window opens under 120 MB). The thread's stack and the heap arena of its first allocation
// reserve over 70 MB more, which under a small limit is what the window needs.
constexpr std::uint64_t kRoomForTheThread = std::uint64_t{1} << 30;

std::optional<std::uint64_t> addressSpaceLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return limit.rlim_cur;
}

} // namespace

bool worthAFontThread(int cores, std::optional<std::uint64_t> addressSpaceLimit)
{
    return cores > 1 && (!addressSpaceLimit || *addressSpaceLimit >= kRoomForTheThread);
}

void warmUpFontDatabase()
{
    // Every function of QFontDatabase is thread-safe; any of them fills the database once.
    QFontDatabase::families();
}

FontDatabaseWarmUp::FontDatabaseWarmUp()
{
    if (!worthAFontThread(QThread::idealThreadCount(), addressSpaceLimit()))
        return;
    try {
        thread_ = std::jthread(warmUpFontDatabase);
    } catch (const std::system_error&) {
        // No thread to be had: the main thread reads the fonts when it first needs them.
    }
}

void FontDatabaseWarmUp::finish()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace app
