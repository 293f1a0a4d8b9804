#include "command_ids.h"

#include "errors.h"

namespace menu {

CommandIdPool& CommandIdPool::global()
{
    static CommandIdPool pool;
    return pool;
}

std::uint16_t CommandIdPool::acquire()
{
    // Round-robin from the last one given out, so a freed id is not reused at once.
    for (std::uint32_t tried = 0; tried < 65535; ++tried) {
        const auto id = static_cast<std::uint16_t>(next_);
        next_ = next_ == 65535 ? 1 : next_ + 1;
        if (!used_.test(id)) {
            used_.set(id);
            return id;
        }
    }
    throw EMenuError("Too many menu items");
}

void CommandIdPool::release(std::uint16_t id)
{
    if (id != 0)
        used_.reset(id);
}

} // namespace menu
