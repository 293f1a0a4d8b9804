#pragma once

#include <cstdint>
#include <optional>
#include <thread>

namespace app {

// Qt reads the system's fonts (fontconfig's list, every face registered) on the first text
// measurement: nearly half of start-up, on the main thread. Where the process may run on a second
// core this reads them on a thread of its own as soon as the application object exists, while
// the main thread reads the definition and builds the menus; the main thread's first measurement
// then waits on Qt's font database lock for what remains. Sound under Qt's contract: every
// function of QFontDatabase is thread-safe. Joined by finish() or by the destructor.
// Where the process has one core (QThread::idealThreadCount() counts the cores it may run on) no
// thread is started: the two threads would only take turns, and the thread's own heap and stack
// would cost about 200 KiB of peak memory and a few percent of the start's CPU time for nothing.
// Under an address-space limit below 1 GiB (ulimit -v) no thread is started either: its stack and
// heap arena would take room the window needs. Under a limit of fewer than 64 file descriptors
// (ulimit -n) no thread is started either: its fontconfig would compete with the main thread for
// the last few. A thread that cannot be started is done without.
class FontDatabaseWarmUp {
public:
    FontDatabaseWarmUp();
    ~FontDatabaseWarmUp() = default; // std::jthread joins
    FontDatabaseWarmUp(const FontDatabaseWarmUp&) = delete;
    FontDatabaseWarmUp& operator=(const FontDatabaseWarmUp&) = delete;

    void finish();

private:
    std::jthread thread_;
};

// Whether the thread is worth starting with `cores` to run on, an address-space limit of
// `addressSpaceLimit` bytes and a limit of `descriptorLimit` file descriptors (none: unlimited).
bool worthAFontThread(int cores, std::optional<std::uint64_t> addressSpaceLimit,
                      std::optional<std::uint64_t> descriptorLimit);

// What the thread runs; named so that profiles can tell it apart.
void warmUpFontDatabase();

} // namespace app
