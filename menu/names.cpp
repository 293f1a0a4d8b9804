#include "menu/names.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace menu {

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::size_t NameHash(std::string_view name)
{
    // Eight letters at a time. Setting bit 5 lower-cases an ASCII letter and leaves digits as
    // they are: names that SameName has equal hash alike.
    std::uint64_t hash = name.size();
    std::size_t at = 0;
    while (at < name.size()) {
        std::uint64_t chunk = 0;
        const std::size_t n = std::min<std::size_t>(8, name.size() - at);
        std::memcpy(&chunk, name.data() + at, n);
        hash = (hash ^ (chunk | 0x2020202020202020u)) * 0x9E3779B97F4A7C15u;
        hash ^= hash >> 29;
        at += n;
    }
    return static_cast<std::size_t>(hash);
}

} // namespace menu
