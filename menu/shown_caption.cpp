#include "menu/shown_caption.h"

namespace menu {

std::string ShownCaption(const std::string& caption)
{
    std::string shown;
    shown.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 == caption.size())
                break;
            ++i; // "&&" shows the second "&"; "&x" shows x, marked as the access key
        }
        shown += caption[i];
    }
    return shown;
}

std::string AccessKeyOf(const std::string& caption)
{
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] == '&') {
            ++i; // "&&" is a shown "&"
            continue;
        }
        // The whole UTF-8 sequence of the marked character.
        std::size_t end = i + 2;
        while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80)
            ++end;
        return caption.substr(i + 1, end - i - 1);
    }
    return {};
}

} // namespace menu
