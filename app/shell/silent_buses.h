#pragma once

#include <chrono>
#include <string>

namespace app {

// Qt talks to the desktop's session bus and to the accessibility bus on the main thread, and
// waits up to 25 s for each answer (under Qt's GTK theme GTK's own accessibility bridge did too,
// while the application object was made; it is kept out: process_wide). A bus that accepts
// connections and never answers (a stopped or overloaded daemon) would hold the window back for a
// minute or more and leave the program deaf to everything meanwhile. So each bus they are going to
// use is asked first to answer within kBusAnswerTime; one that does not is named once on standard
// error and taken out of their way, and the program goes on without it (and so without
// accessibility). A bus that is not there at all is left alone: the toolkit finds that out at once
// by itself.

inline constexpr std::chrono::milliseconds kBusAnswerTime{500};

// Before the application object exists: the session bus, and the accessibility bus that
// AT_SPI_BUS_ADDRESS names.
void avoidSilentBuses(const std::string& module);

// Once the application object exists, on X11: the accessibility bus that the display's root
// window names (AT_SPI_BUS), which Qt uses whenever AT_SPI_BUS_ADDRESS is not set.
void avoidSilentDisplayAccessibilityBus(const std::string& module);

// Whether a bus answers a first call (the connection's Hello) within `wait`. A bus that refuses
// the connection or rejects the call does answer.
bool busAnswers(const std::string& address, std::chrono::milliseconds wait);

} // namespace app
