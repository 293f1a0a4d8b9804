#pragma once

#include "menu/definition_reader.h"
#include "menu/menu_item.h"

#include <cstdint>
#include <string>

namespace menu {

// Typed access to one setting of a component; a value of the wrong kind or out of range is an
// error naming the setting's line and the component.
class SettingReader {
public:
    SettingReader(const Definition& definition, const DefinitionNode& node,
                  const DefinitionProperty& property)
        : definition_(definition), node_(node), property_(property)
    {
    }

    std::int64_t integer(std::int64_t min, std::int64_t max) const;
    bool boolean() const;
    std::string string() const;
    std::string identifier() const;
    TMenuAutoFlag autoFlag() const;
    const DefinitionValue& raw() const { return property_.value; }

    [[noreturn]] void fail(const std::string& message) const;
    [[noreturn]] void unknown() const;

private:
    const Definition& definition_;
    const DefinitionNode& node_;
    const DefinitionProperty& property_;
};

} // namespace menu
