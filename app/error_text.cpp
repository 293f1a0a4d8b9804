#include "error_text.h"

#include <cctype>

namespace app {

std::string ErrorBoxText(const std::string& message)
{
    // Bytes of a multi-byte UTF-8 character are all above '.', as the character itself is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

std::string TitleFromFileName(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

std::string StartupFailureText(const std::string& module, const std::string& errorClass,
                               const std::string& message)
{
    return "Exception " + errorClass + " in module " + module + ".\n" + ErrorBoxText(message);
}

} // namespace app
