#pragma once

// The rules of the definition text: the characters of names, how names compare, the set that
// finds a repeated component name, and the strings' encoding. For the reader only.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace menu::definition_rules {

// The text is ASCII outside strings: plain comparisons, no locale.
inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Letters, '_' and digits, by table: the reader's inner loop.
inline constexpr auto kIdentChars = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                             c == '_' || (c >= '0' && c <= '9');
    return table;
}();

inline bool isIdentChar(char c)
{
    return kIdentChars[static_cast<unsigned char>(c)];
}

inline bool isIdentStart(char c)
{
    return isIdentChar(c) && !isDigit(c);
}

inline char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// Names compare with letter case ignored.
struct CaselessHash {
    std::size_t operator()(std::string_view s) const
    {
        std::size_t h = 14695981039346656037ull;
        for (const char c : s)
            h = (h ^ static_cast<unsigned char>(lowerAscii(c))) * 1099511628211ull;
        return h;
    }
};

struct CaselessEqual {
    bool operator()(std::string_view a, std::string_view b) const { return sameIgnoringCase(a, b); }
};

// A set of names (letter case ignored) in one array with open addressing: a window's few
// hundred component names without an allocation each. It holds views of names that outlive it
// (the nodes' names). Names are never empty.
class NameSet {
public:
    explicit NameSet(std::size_t expected) : slots_(roundUp(expected * 2)) {}

    // False if the set holds the name already.
    bool insert(std::string_view name)
    {
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        std::string_view& slot = find(slots_, name);
        if (!slot.empty())
            return false;
        slot = name;
        ++count_;
        return true;
    }

private:
    static std::size_t roundUp(std::size_t n)
    {
        std::size_t size = 16;
        while (size < n)
            size *= 2;
        return size;
    }

    static std::string_view& find(std::vector<std::string_view>& slots, std::string_view name)
    {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = CaselessHash()(name) & mask;; i = (i + 1) & mask)
            if (slots[i].empty() || sameIgnoringCase(slots[i], name))
                return slots[i];
    }

    void grow()
    {
        std::vector<std::string_view> larger(slots_.size() * 2);
        for (const std::string_view name : slots_)
            if (!name.empty())
                find(larger, name) = name;
        slots_.swap(larger);
    }

    std::vector<std::string_view> slots_;
    std::size_t count_ = 0;
};

using OwnedNameSet = std::unordered_set<std::string, CaselessHash, CaselessEqual>;

// Whether `name` (letter case ignored) is among the first `count` settings. Most components have
// a handful of settings: a scan beats a set, until there are many; `seen` is filled once then.
// Asked once per setting read: kept inline, as a call costs more than the scan.
template <class Settings>
[[gnu::always_inline]] inline bool GivenBefore(const Settings& settings, std::size_t count,
                                               std::string_view name, OwnedNameSet& seen)
{
    constexpr std::size_t kScanned = 16;
    if (count < kScanned) {
        for (std::size_t i = 0; i < count; ++i)
            if (sameIgnoringCase(settings[i].name, name))
                return true;
        return false;
    }
    if (seen.empty())
        for (std::size_t i = 0; i < count; ++i)
            seen.insert(settings[i].name);
    return !seen.insert(std::string(name)).second;
}

inline void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

inline bool validUtf8(std::string_view s)
{
    // Most texts are ASCII: eight bytes at a time until a byte with its top bit set.
    std::size_t start = 0;
    for (; start + 8 <= s.size(); start += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + start, 8);
        if (word & 0x8080808080808080ull)
            break;
    }
    s.remove_prefix(start);
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        if (c >= 0x80) {
            if ((c >> 5) == 0x6)
                extra = 1;
            else if ((c >> 4) == 0xE)
                extra = 2;
            else if ((c >> 3) == 0x1E)
                extra = 3;
            else
                return false;
        }
        if (i + extra >= s.size() && extra > 0)
            return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2)
                return false;
        i += extra + 1;
    }
    return true;
}

} // namespace menu::definition_rules
