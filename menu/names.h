#pragma once

#include <cstddef>
#include <string_view>

namespace menu {

// Component names compare with letter case ignored, as the window definition's reader and the
// searches by name do: ASCII letters only (names are identifiers).
bool SameName(std::string_view a, std::string_view b);
// A hash of a name for sets of names: names that SameName has equal hash alike.
std::size_t NameHash(std::string_view name);

} // namespace menu
