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

    std::int64_t Integer(std::int64_t min, std::int64_t max) const;
    bool Boolean() const;
    std::string String() const;
    std::string Identifier() const;
    TMenuAutoFlag AutoFlag() const;
    const DefinitionValue& Raw() const { return property_.value; }

    [[noreturn]] void Fail(const std::string& message) const;
    [[noreturn]] void Unknown() const;

private:
    const Definition& definition_;
    const DefinitionNode& node_;
    const DefinitionProperty& property_;
};

} // namespace menu
