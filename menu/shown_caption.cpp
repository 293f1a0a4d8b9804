#include "shown_caption.h"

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

} // namespace menu
