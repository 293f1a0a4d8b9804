#pragma once

#include <string>
#include <string_view>

namespace menu {

// Component names compare with letter case ignored, as the window definition's reader and the
// searches by name do: ASCII letters only (names are identifiers).
bool SameName(std::string_view a, std::string_view b);
// The form of a name that sets of names hold: lower case.
std::string NameKey(std::string_view name);

} // namespace menu
