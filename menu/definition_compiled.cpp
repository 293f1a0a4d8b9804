/*
 * Turns a definition tree into compact bytes and reads such bytes back with full checking. Writer
 * emits each component depth first: header, settings, number of children, then the children.
 * CompiledComponents::Impl walks the same order with a single position, so each change to the
 * layout has to be made on both sides. read() hands back a child count, and its caller must read
 * or skip that many components before going on to the next sibling; readTree does this by
 * recursion, and finish() closes the walk.
 */
#include "definition_compiled.h"

#include "definition_rules.h"
#include "errors.h"

#include <cstdint>
#include <limits>

namespace menu {

namespace {

using namespace definition_rules;

// These numbers, and those of ValueKind, are written into the compiled form, so changing one makes
// forms compiled earlier read wrongly or fail.
enum ComponentKind : std::uint8_t { kObject = 1, kInherited = 2 };
enum ValueKind : std::uint8_t {
    kInteger = 1,
    kString = 2,
    kIdentifier = 3,
    kSet = 4,
    kBytes = 5,
    kFile = 6,
};

// Serves one definition per object, since write() moves the collected bytes out at its end.
class Writer {
public:
    std::string write(const Definition& definition)
    {
        out_.append(kCompiledDefinitionSignature);
        component(*definition.root);
        return std::move(out_);
    }

private:
    // Seven bits per byte, lowest first, with the high bit set while more follow. 300 becomes 0xAC
    // 0x02: its low seven bits are 44, plus 0x80, and the rest is 2.
    void number(std::uint64_t n)
    {
        while (n >= 0x80) {
            out_ += static_cast<char>((n & 0x7F) | 0x80);
            n >>= 7;
        }
        out_ += static_cast<char>(n);
    }

    void text(std::string_view s)
    {
        number(s.size());
        out_.append(s);
    }

    void component(const DefinitionNode& node)
    {
        out_ += static_cast<char>(node.inherited ? kInherited : kObject);
        text(node.name);
        text(node.className);
        number(static_cast<std::uint64_t>(node.line));
        number(node.properties.size());
        for (const DefinitionProperty& property : node.properties) {
            text(property.name);
            number(static_cast<std::uint64_t>(property.line));
            value(property.value);
        }
        number(node.children.size());
        for (const auto& child : node.children)
            component(*child);
    }

    void value(const DefinitionValue& value)
    {
        switch (value.kind) {
        case DefinitionValue::Kind::Integer: {
            out_ += static_cast<char>(kInteger);
            const auto u = static_cast<std::uint64_t>(value.integer);
            // Zigzag folds the sign into the lowest bit so that small negative numbers stay short:
            // 5 is written as 10 and -3 as 5. Without it, each negative number would take ten
            // bytes.
            number((u << 1) ^ (value.integer < 0 ? ~std::uint64_t{0} : 0));
            break;
        }
        case DefinitionValue::Kind::String:
            out_ += static_cast<char>(kString);
            text(value.text);
            break;
        case DefinitionValue::Kind::Identifier:
            out_ += static_cast<char>(kIdentifier);
            text(value.text);
            break;
        case DefinitionValue::Kind::Set:
            out_ += static_cast<char>(kSet);
            number(value.items.size());
            for (const std::string& item : value.items)
                text(item);
            break;
        case DefinitionValue::Kind::Binary:
            // A value read from a file carries both its name and its bytes; the name wins and the
            // bytes are left out, to be looked up again on reading.
            if (!value.file.empty()) {
                out_ += static_cast<char>(kFile);
                text(value.file);
            } else {
                out_ += static_cast<char>(kBytes);
                number(value.bytes.size());
                out_.append(reinterpret_cast<const char*>(value.bytes.data()), value.bytes.size());
            }
            break;
        }
    }

    std::string out_;
};

} // namespace

// Holds the position in the bytes and the names met so far, both of which run on through the whole
// walk. Any failed check throws EReadError through fail(), with the byte position and the path of
// the current component.
class CompiledComponents::Impl {
public:
    Impl(std::string_view bytes, const Definition& definition, const DefinitionFiles& files,
         bool overlay)
        : bytes_(bytes), def_(definition), files_(files), overlay_(overlay),
          pos_(kCompiledDefinitionSignature.size())
    {
        // pos_ already points behind the signature here; nothing is read at it until this check
        // has passed.
        if (!IsCompiledDefinition(bytes))
            throw EReadError(definition.source + ": not a compiled definition");
    }

    [[noreturn]] void fail(const std::string& message) const
    {
        std::string where = def_.source + ", compiled, byte " + std::to_string(pos_);
        if (current_)
            where += ", " + current_->path();
        throw EReadError(where + ": " + message);
    }

    std::size_t read(DefinitionNode& node, const DefinitionNode* parent, int depth)
    {
        // Until the name is read, `node` may still carry the name of an earlier sibling, so errors
        // in the header are reported under the parent.
        current_ = parent;
        if (depth > kMaxDefinitionDepth)
            fail("components nested deeper than " + std::to_string(kMaxDefinitionDepth));
        const std::uint8_t kind = byte();
        // Outside an overlay `inherited` is refused everywhere; inside one, only the root is bound
        // to it.
        if (kind != kObject && !(overlay_ && kind == kInherited))
            fail("expected a component");
        if (overlay_ && !parent && kind != kInherited)
            fail("an overlay starts with 'inherited'");
        node.inherited = kind == kInherited;
        node.parent = parent;
        // The set keeps views of the names in the form itself: nodes are reused and go.
        const std::string_view componentName = name();
        assign(node.name, componentName);
        assign(node.className, name());
        node.line = line();
        current_ = &node;
        if (!names_.insert(componentName))
            fail("a component named '" + node.name + "' exists already");

        // A node read again for the next sibling keeps its settings' storage: most siblings
        // have the same settings, often the same names.
        const std::size_t settings = count();
        auto& properties = node.properties;
        // Surplus settings of the earlier component go, and the rest are overwritten in place.
        // After one with five settings, a component with three keeps three slots; a following one
        // with five reuses those and adds two.
        if (properties.size() > settings)
            properties.resize(settings);
        properties.reserve(settings);
        if (!seen_.empty())
            seen_.clear();
        for (std::size_t i = 0; i < settings; ++i) {
            DefinitionProperty& property =
                i < properties.size() ? properties[i] : properties.emplace_back();
            assign(property.name, name());
            // Slots after `i` can still hold settings of an earlier sibling, so the index goes
            // along to mark how far this component's own settings reach.
            if (GivenBefore(properties, i, property.name, seen_))
                fail("the setting '" + property.name + "' is given twice");
            property.line = line();
            readValue(property.value);
        }
        return count();
    }

    void skip(std::size_t count, const DefinitionNode* parent, int depth)
    {
        for (std::size_t i = 0; i < count; ++i) {
            // Must stay alive until the inner call returns, because the components below point to
            // it as their parent for error paths.
            DefinitionNode node;
            skip(read(node, parent, depth), &node, depth + 1);
        }
    }

    void finish()
    {
        // Bytes after the root belong to no component, and the node read last may already be gone,
        // so the message must not ask for its path.
        current_ = nullptr;
        if (pos_ != bytes_.size())
            fail("bytes after the last component");
    }

private:
    std::uint8_t byte()
    {
        if (pos_ >= bytes_.size())
            fail("the compiled definition ends early");
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }

    std::uint64_t number()
    {
        std::uint64_t n = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t b = byte();
            // Nine bytes fill 63 bits, so a tenth may add only one more. The test also refuses a
            // tenth byte with its high bit set, which ends the loop at ten bytes.
            if (shift == 63 && b > 1)
                fail("a number out of range");
            n |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                return n;
        }
    }

    // A count of things that take at least one byte each: never more than the bytes left, so
    // that a damaged count cannot reserve memory that the form cannot fill.
    std::size_t count()
    {
        const std::uint64_t n = number();
        // byte() never moves pos_ past the end, so the subtraction cannot wrap. With 10 bytes
        // left, a count of 11 is refused.
        if (n > bytes_.size() - pos_)
            fail("a count larger than the compiled definition");
        return static_cast<std::size_t>(n);
    }

    int line()
    {
        const std::uint64_t n = number();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            fail("a line number out of range");
        return static_cast<int>(n);
    }

    // Returns a view into the compiled bytes, without copying. count() has made sure that the
    // length fits, so substr does not cut it short.
    std::string_view text()
    {
        const std::size_t size = count();
        const std::string_view s = bytes_.substr(pos_, size);
        pos_ += size;
        return s;
    }

    std::string_view utf8Text()
    {
        const std::string_view s = text();
        if (!validUtf8(s))
            fail("a text that is not valid UTF-8");
        return s;
    }

    // The compiler wrote names that the text reader had checked; here they need only be there
    // (an empty name would stand for no name in the set of names).
    std::string_view name()
    {
        const std::string_view s = text();
        if (s.empty())
            fail("a name that is empty");
        return s;
    }

    static void assign(std::string& to, std::string_view from)
    {
        if (to != from)
            to.assign(from.data(), from.size());
    }

    // Every field is set or emptied: the value may be one read before, for a sibling.
    void readValue(DefinitionValue& value)
    {
        value.integer = 0;
        value.items.clear();
        if (!value.bytes.empty() || value.bytes.lent())
            value.bytes = DefinitionBytes();
        value.file.clear();
        switch (byte()) {
        case kInteger: {
            value.kind = DefinitionValue::Kind::Integer;
            value.text.clear();
            const std::uint64_t zigzag = number();
            // Undoes the zigzag: 10 gives 5 ^ 0 = 5, and 5 gives 2 ^ -1 = -3.
            value.integer =
                static_cast<std::int64_t>(zigzag >> 1) ^ -static_cast<std::int64_t>(zigzag & 1);
            break;
        }
        case kString:
            value.kind = DefinitionValue::Kind::String;
            assign(value.text, utf8Text());
            break;
        case kIdentifier:
            value.kind = DefinitionValue::Kind::Identifier;
            assign(value.text, name());
            break;
        case kSet: {
            value.kind = DefinitionValue::Kind::Set;
            value.text.clear();
            const std::size_t items = count();
            value.items.reserve(items);
            for (std::size_t i = 0; i < items; ++i)
                value.items.emplace_back(name());
            break;
        }
        case kBytes: {
            value.kind = DefinitionValue::Kind::Binary;
            value.text.clear();
            // Raw data shares the length-and-bytes layout of a text but may hold any byte, so it
            // is not checked as UTF-8.
            const std::string_view data = text();
            value.bytes.held().assign(data.begin(), data.end());
            break;
        }
        case kFile: {
            value.kind = DefinitionValue::Kind::Binary;
            value.text.clear();
            value.file = utf8Text();
            std::optional<DefinitionBytes> bytes;
            // An empty `files` function counts as finding nothing, so any value that names a file
            // then fails.
            if (files_)
                bytes = files_(value.file);
            if (!bytes)
                fail("the file '" + value.file + "' is not there");
            value.bytes = std::move(*bytes);
            break;
        }
        default:
            fail("an unknown kind of value");
        }
    }

    std::string_view bytes_;
    const Definition& def_;
    const DefinitionFiles& files_;
    bool overlay_ = false;
    std::size_t pos_ = 0;
    // Points to a node owned by the caller, which has to be alive whenever fail() may be called.
    const DefinitionNode* current_ = nullptr;
    NameSet names_{512};
    OwnedNameSet seen_; // a component's settings, once it has many
};

CompiledComponents::CompiledComponents(std::string_view bytes, const Definition& definition,
                                       const DefinitionFiles& files, bool overlay)
    : impl_(std::make_unique<Impl>(bytes, definition, files, overlay))
{
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
CompiledComponents::~CompiledComponents() = default;

std::size_t CompiledComponents::read(DefinitionNode& node, const DefinitionNode* parent, int depth)
{
    return impl_->read(node, parent, depth);
}

void CompiledComponents::skip(std::size_t count, const DefinitionNode* parent, int depth)
{
    impl_->skip(count, parent, depth);
}

void CompiledComponents::finish()
{
    impl_->finish();
}

void CompiledComponents::fail(const std::string& message) const
{
    impl_->fail(message);
}

namespace {

// Nodes are held by unique_ptr, so the parent pointer given to the children stays valid while the
// vectors around them grow or move. The recursion is bounded because read() refuses a depth beyond
// kMaxDefinitionDepth.
std::unique_ptr<DefinitionNode> readTree(CompiledComponents& components,
                                         const DefinitionNode* parent, int depth)
{
    auto node = std::make_unique<DefinitionNode>();
    const std::size_t children = components.read(*node, parent, depth);
    node->children.reserve(children);
    for (std::size_t i = 0; i < children; ++i)
        node->children.push_back(readTree(components, node.get(), depth + 1));
    return node;
}

} // namespace

bool IsCompiledDefinition(std::string_view bytes)
{
    // substr shortens to what is there, so input shorter than the signature, even empty input,
    // compares unequal instead of throwing.
    return bytes.substr(0, kCompiledDefinitionSignature.size()) == kCompiledDefinitionSignature;
}

std::string CompileDefinition(const Definition& definition)
{
    return Writer().write(definition);
}

Definition ReadCompiledDefinition(std::string_view bytes, std::string source,
                                  const DefinitionFiles& files, bool overlay)
{
    Definition definition;
    // Set before the walk begins, since even the constructor's signature error quotes it.
    definition.source = std::move(source);
    CompiledComponents components(bytes, definition, files, overlay);
    definition.root = readTree(components, nullptr, 1);
    components.finish();
    return definition;
}

} // namespace menu
