#pragma once

#include <thread>

namespace app {

// Qt reads the system's fonts (fontconfig's list, every face registered) on the first text
// measurement: nearly half of start-up, on the main thread, while the second core idles. This reads
// them on a thread of its own as soon as the application object exists, while the main thread
// reads the definition and builds the menus. The main thread's first measurement then waits on
// Qt's font database lock for what remains. Joined by finish() or by the destructor.
// Sound under Qt's contract: every function of QFontDatabase is thread-safe.
// What it trades: about 100 KiB more peak memory (the thread's stack and its own allocations),
// and on a single core it gains nothing, as the two threads then take turns.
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

// What the thread runs; named so that profiles can tell it apart.
void warmUpFontDatabase();

} // namespace app
