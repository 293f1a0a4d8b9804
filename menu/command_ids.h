#pragma once

#include <bitset>
#include <cstdint>

namespace menu {

// 16-bit identifiers by which the toolkit reports a chosen row. An identifier is unique among the
// records alive at the same time and is given back when its record is destroyed. 0 is never used.
class CommandIdPool {
public:
    static CommandIdPool& global();

    std::uint16_t acquire(); // throws EMenuError when all 65535 are taken
    void release(std::uint16_t id);
    bool inUse(std::uint16_t id) const { return used_.test(id); }

private:
    std::bitset<65536> used_;
    std::uint32_t next_ = 1;
};

} // namespace menu
