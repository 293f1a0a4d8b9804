/*
 * Works out the long hint of a menu entry and the help context that applies to it.
 */
#include "menu/help_and_hints.h"

#include "menu/menu_item.h"

namespace menu {

std::string GetLongHint(const std::string& hint)
{
    // Only the first bar splits: "Open|Load|now" gives "Load|now", and "Open|" gives an empty
    // text.
    const std::size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

static std::int32_t ContextUpFrom(const TMenuItem* item)
{
    for (; item; item = item->Parent())
        if (item->HelpContext() != 0)
            return item->HelpContext();
    return 0;
}

std::int32_t EffectiveHelpContext(const TMenuItem* row, const TMenuItem* menuOwner)
{
    // Either pointer may be null; its search then gives 0.
    if (const std::int32_t context = ContextUpFrom(row))
        return context;
    return ContextUpFrom(menuOwner);
}

} // namespace menu
