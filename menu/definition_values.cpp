/*
 * Hands out one setting's stored value in the C++ type a loader asks for. Each typed getter first
 * checks the kind that was read and throws through Fail on a mismatch, so nothing is converted: a
 * quoted '1' is no number. Fail passes on the definition, node and property, from which the error
 * gets its place.
 */
#include "menu/definition_values.h"

namespace menu {

void SettingReader::Fail(const std::string& message) const
{
    FailSetting(definition_, node_, property_, message);
}

void SettingReader::Unknown() const
{
    Fail("unknown setting '" + property_.name + "' for class " + node_.className);
}

std::int64_t SettingReader::Integer(std::int64_t min, std::int64_t max) const
{
    if (property_.value.kind != DefinitionValue::Kind::Integer)
        Fail("'" + property_.name + "' takes a number");
    const std::int64_t value = property_.value.integer;
    // Both bounds are allowed: with 0 and 255, 255 passes and 256 fails, so a caller may narrow
    // the result to a type that holds its bounds.
    if (value < min || value > max)
        Fail("'" + property_.name + "' must lie between " + std::to_string(min) + " and " +
             std::to_string(max) + ", not " + std::to_string(value));
    return value;
}

bool SettingReader::Boolean() const
{
    // Case counts here, unlike in setting names: `true` falls through to Fail, which never
    // returns.
    if (property_.value.kind == DefinitionValue::Kind::Identifier) {
        if (property_.value.text == "True")
            return true;
        if (property_.value.text == "False")
            return false;
    }
    Fail("'" + property_.name + "' takes True or False");
}

std::string SettingReader::String() const
{
    if (property_.value.kind != DefinitionValue::Kind::String)
        Fail("'" + property_.name + "' takes a quoted text");
    return property_.value.text;
}

std::string SettingReader::Identifier() const
{
    if (property_.value.kind != DefinitionValue::Kind::Identifier)
        Fail("'" + property_.name + "' takes a name");
    return property_.value.text;
}

TMenuAutoFlag SettingReader::AutoFlag() const
{
    if (property_.value.kind == DefinitionValue::Kind::Identifier) {
        const std::string& v = property_.value.text;
        if (v == "maAutomatic")
            return TMenuAutoFlag::maAutomatic;
        if (v == "maManual")
            return TMenuAutoFlag::maManual;
        if (v == "maParent")
            return TMenuAutoFlag::maParent;
    }
    Fail("'" + property_.name + "' takes maAutomatic, maManual or maParent");
}

} // namespace menu
