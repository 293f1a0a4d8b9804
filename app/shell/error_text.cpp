/*
 * Builds the program's failure texts, and its title from its own file name. Each function works on
 * its arguments alone: environment values and the descriptor limit are handed in, so nothing here
 * reads process state. The texts come back without a final line end.
 */
#include "app/shell/error_text.h"

#include <QString>

namespace app {

// "Disk full" gains a full stop; an empty message, or one ending in "." or "!", stays as it is.
// Without the cast, UTF-8 bytes would be negative where char is signed and compare below '.'.
std::string errorBoxText(const std::string& message)
{
    // Bytes of a multi-byte UTF-8 character are all above '.', as the character itself is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

std::string titleFromFileName(const std::string& path)
{
    // "/opt/myTOOL.bin.1" gives "myTOOL"; a name that starts with "." gives an empty title.
    QString name =
        QString::fromStdString(path).section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    // Unicode lower case for every character after the first, which is kept as it is.
    const qsizetype first = !name.isEmpty() && name[0].isHighSurrogate() ? 2 : 1;
    if (name.size() > first)
        name = name.left(first) + name.mid(first).toLower();
    return name.toStdString();
}

std::string startupFailureText(const std::string& module, const std::string& errorClass,
                               const std::string& message)
{
    return "Exception " + errorClass + " in module " + module + ".\n" + errorBoxText(message);
}

std::string noDisplayText(const std::string& module, const char* display,
                          const char* waylandDisplay, const char* platform)
{
    // `value` must not be null, so each caller tests its pointer first.
    const auto named = [](const char* variable, const char* value) {
        return std::string(variable) + " is \"" + value + "\"";
    };
    std::string why;
    if (display && *display)
        why = named("DISPLAY", display);
    if (waylandDisplay && *waylandDisplay)
        why += (why.empty() ? "" : ", ") + named("WAYLAND_DISPLAY", waylandDisplay);
    if (why.empty())
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    // `why` is never empty by now, so the comma always follows something.
    if (platform && *platform)
        why += ", " + named("QT_QPA_PLATFORM", platform);
    return module + ": Application Error: no display could be opened (" + why +
           "), so the window cannot be shown.";
}

std::string displayLostText(const std::string& module, const std::string& platform,
                            const char* display, const char* waylandDisplay)
{
    // A prefix test: "wayland-egl" counts too, and any other name, even an empty one, is reported
    // as X.
    const bool wayland = platform.rfind("wayland", 0) == 0;
    std::string which;
    if (wayland)
        // Qt's Wayland platform connects to "wayland-0" when the variable is not set.
        which = std::string("WAYLAND_DISPLAY is \"") +
                (waylandDisplay && *waylandDisplay ? waylandDisplay : "wayland-0") + "\"";
    else
        which = std::string("DISPLAY is \"") + (display ? display : "") + "\"";
    const char* server = wayland ? "the Wayland compositor" : "the X server";
    return module + ": Application Error: the display was lost (" + which + "): " + server +
           " ended or broke the connection, so the window is gone.";
}

std::string outOfDescriptorsText(const std::string& module, std::optional<std::uint64_t> limit)
{
    // Tests presence, not value, so a limit of 0 is still printed.
    const std::string which = limit ? " (ulimit -n is " + std::to_string(*limit) + ")" : "";
    return module + ": Application Error: out of file descriptors" + which +
           ": the window needs more than the process may open, so the program ends.";
}

} // namespace app
