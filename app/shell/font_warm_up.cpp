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

// A start holds about ten descriptors and opens a few more for a moment (plugins, fontconfig's
// files); the thread's fontconfig opens its own alongside the main thread's. Under a limit this
// small those few are the last ones, and a file fontconfig cannot open it leaves out silently.
constexpr std::uint64_t kDescriptorsForTheThread = 64;

std::optional<std::uint64_t> softLimit(int resource)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return limit.rlim_cur;
}

} // namespace

bool worthAFontThread(int cores, std::optional<std::uint64_t> addressSpaceLimit,
                      std::optional<std::uint64_t> descriptorLimit)
{
    return cores > 1 && (!addressSpaceLimit || *addressSpaceLimit >= kRoomForTheThread) &&
           (!descriptorLimit || *descriptorLimit >= kDescriptorsForTheThread);
}

void warmUpFontDatabase()
{
    // Every function of QFontDatabase is thread-safe; any of them fills the database once.
    QFontDatabase::families();
}

FontDatabaseWarmUp::FontDatabaseWarmUp()
{
    if (!worthAFontThread(QThread::idealThreadCount(), softLimit(RLIMIT_AS),
                          softLimit(RLIMIT_NOFILE)))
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
