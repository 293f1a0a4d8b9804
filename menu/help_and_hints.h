#pragma once

#include <cstdint>
#include <string>

namespace menu {

class TMenuItem;

// The long part of a hint: the text after the first "|", or all of it when it has none.
std::string GetLongHint(const std::string& hint);

// The help context asked for when help is requested on `row` in the menu of `menuOwner`: the
// first non-zero HelpContext from the row up through its ancestors, else the same search from
// the menu's owner, else 0.
std::int32_t EffectiveHelpContext(const TMenuItem* row, const TMenuItem* menuOwner);

// What a help request answers when no help viewer is registered, whatever the context.
inline constexpr const char* kNoHelpInstalled = "No context-sensitive help installed";

} // namespace menu
