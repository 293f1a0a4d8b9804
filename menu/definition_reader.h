#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace menu {

// The bytes of a binary value: held by the value, or lent by a provider of files whose bytes
// outlive every definition read from them (a program's resources, stored uncompressed), so that
// large files such as the image list are not copied.
class DefinitionBytes {
public:
    DefinitionBytes() = default;
    explicit DefinitionBytes(std::vector<std::uint8_t> held) : held_(std::move(held)) {}
    static DefinitionBytes Lent(const std::uint8_t* data, std::size_t size)
    {
        DefinitionBytes bytes;
        bytes.lent_ = std::span<const std::uint8_t>(data, size);
        bytes.isLent_ = true;
        return bytes;
    }

    std::span<const std::uint8_t> View() const { return isLent_ ? lent_ : std::span(held_); }
    const std::uint8_t* data() const { return View().data(); }
    std::size_t size() const { return View().size(); }
    bool empty() const { return size() == 0; }
    bool IsLent() const { return isLent_; }
    std::vector<std::uint8_t> Copy() const { return {View().begin(), View().end()}; }

private:
    std::vector<std::uint8_t> held_;
    std::span<const std::uint8_t> lent_;
    bool isLent_ = false;
};

// A value of a setting as written in a window definition.
struct DefinitionValue {
    enum class Kind { Integer, String, Identifier, Set, Binary };
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;
    std::string text;                // String (UTF-8) or Identifier
    std::vector<std::string> items;  // Set
    DefinitionBytes bytes;           // Binary
    std::string file;                // Binary given as {file 'name'}: the name
};

struct DefinitionProperty {
    std::string name; // dotted for nested settings: "Font.Height"
    DefinitionValue value;
    int line = 0;
    std::string source; // set when an overlay gave the setting: the overlay's name
};

// One named component with its settings, in stored order, and its owned components.
struct DefinitionNode {
    std::string name;
    std::string className;
    int line = 0;
    bool inherited = false; // in an overlay: a component of the base, to be amended
    std::string source;     // set when an overlay added the component: the overlay's name
    const DefinitionNode* parent = nullptr;
    std::vector<DefinitionProperty> properties;
    std::vector<std::unique_ptr<DefinitionNode>> children;

    std::string Path() const; // "Form32.MainMenu1.File1"
};

struct Definition {
    std::string source; // the name errors give for the text, e.g. "form32.dfm"
    std::unique_ptr<DefinitionNode> root;
};

// Finds the bytes of a file that a definition names in `{file 'name'}`; nullopt if there is none.
using DefinitionFiles = std::function<std::optional<DefinitionBytes>(const std::string&)>;

// Files from the first of `folders` that holds one of that name. Names with a folder part are
// not looked up, so a definition cannot reach outside them.
DefinitionFiles FilesInFolders(std::vector<std::string> folders);

// Reads a window definition in its text form:
//   object Name: TClass
//     Setting = 12 | -3 | 'text' | 'Fran'#231'ais' | Identifier | [a, b] | {0A1B...}
//             | {file 'name'}
//     object Child: TClass ... end
//   end
// Strict: a syntax error, a repeated setting, a repeated component name (letter case ignored),
// nesting deeper than `kMaxDefinitionDepth` or a file that `files` cannot find throws EReadError
// naming the source, the line and the path.
Definition ReadDefinition(std::string_view text, std::string source,
                          const DefinitionFiles& files = {});

// Amends `base` with an overlay whose root is `inherited Name: TClass`, as the base's root is:
// settings of an `inherited` component replace or join the base component's, `inherited`
// children amend the base's children of that name, and `object` children are added last. The
// overlay is read as strictly as ReadDefinition reads, and its added components' names may
// repeat none of the base's.
void ApplyOverlay(Definition& base, std::string_view text, std::string source,
                  const DefinitionFiles& files = {});

// For the loaders of each component class: an error about a component, at `line` of the text it
// came from (the definition's, or the overlay's that added it).
[[noreturn]] void FailDefinition(const Definition& definition, const DefinitionNode& node, int line,
                                 const std::string& message);
// An error about one setting of a component, at its line of the text that gave it.
[[noreturn]] void FailSetting(const Definition& definition, const DefinitionNode& node,
                              const DefinitionProperty& property, const std::string& message);

inline constexpr int kMaxDefinitionDepth = 32;

} // namespace menu
