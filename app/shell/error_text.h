#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The text of an error box: the message, with "." appended when its last character comes after
// the full stop in character code order.
std::string errorBoxText(const std::string& message);

// The application's title from the running file's name: no directory, cut at the first ".",
// every character but the first in lower case (Unicode's lower case, not ASCII's alone).
std::string titleFromFileName(const std::string& path);

// The text of the box shown when the main window cannot be created.
std::string startupFailureText(const std::string& module, const std::string& errorClass,
                               const std::string& message);

// What a program says on standard error when it cannot open any display: the values of the
// variables that name one (DISPLAY, WAYLAND_DISPLAY; null when unset) and the platform asked for
// (QT_QPA_PLATFORM; null when unset).
std::string noDisplayText(const std::string& module, const char* display,
                          const char* waylandDisplay, const char* platform);

// What a program says on standard error when the display it had is lost: its server (the X
// server, the Wayland compositor) ended or broke the connection. `platform` is Qt's platform
// ("xcb", "wayland"); the display is the variable's value that names it (null when unset).
std::string displayLostText(const std::string& module, const std::string& platform,
                            const char* display, const char* waylandDisplay);

// What a program says on standard error when it runs out of file descriptors: `limit` is the
// process's own (ulimit -n), none when it has none.
std::string outOfDescriptorsText(const std::string& module, std::optional<std::uint64_t> limit);

} // namespace app
