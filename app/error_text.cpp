#include "error_text.h"

#include <QString>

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
    QString name = QString::fromStdString(path).section(QLatin1Char('/'), -1);
    name.truncate(name.indexOf(QLatin1Char('.')) >= 0 ? name.indexOf(QLatin1Char('.'))
                                                      : name.size());
    // Unicode lower case for every character after the first, which is kept as it is.
    const qsizetype first = !name.isEmpty() && name[0].isHighSurrogate() ? 2 : 1;
    if (name.size() > first)
        name = name.left(first) + name.mid(first).toLower();
    return name.toStdString();
}

std::string StartupFailureText(const std::string& module, const std::string& errorClass,
                               const std::string& message)
{
    return "Exception " + errorClass + " in module " + module + ".\n" + ErrorBoxText(message);
}

} // namespace app
