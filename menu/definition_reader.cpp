/*
 * Turns the text of a window definition into a tree of components and lays overlays on such a
 * tree. Both tasks run a Reader over the whole text; for an overlay, Amend then moves the settings
 * and components it read into the base. Nodes are held by pointer and keep their address, so
 * parent links and error paths stay valid when the tree is moved. What comes from an overlay is
 * marked with its source, because a line number means nothing without the text it counts in. A
 * mistake in the text ends the work at once with an EReadError.
 */
#include "menu/definition_reader.h"

#include "menu/errors.h"
#include "menu/names.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <unordered_set>

namespace menu {

// Walks up the parents to the root, giving names such as Form.Menu.Item, so each node above must
// still be alive at the same address.
std::string DefinitionNode::Path() const
{
    return parent ? parent->Path() + "." + name : name;
}

namespace {

[[noreturn]] void Fail(const std::string& source, const DefinitionNode& node, int line,
                       const std::string& message)
{
    throw EReadError(source + ", line " + std::to_string(line) + ", " + node.Path() + ": " +
                     message);
}

} // namespace

// A node that came from an overlay carries that text's source, because its line number counts
// there and not in the base.
void FailDefinition(const Definition& definition, const DefinitionNode& node, int line,
                    const std::string& message)
{
    Fail(node.source.empty() ? definition.source : node.source, node, line, message);
}

// A setting has a source of its own, since an overlay can put one into a component of the base,
// whose node keeps the base's source.
void FailSetting(const Definition& definition, const DefinitionNode& node,
                 const DefinitionProperty& property, const std::string& message)
{
    if (property.source.empty())
        FailDefinition(definition, node, property.line, message);
    Fail(property.source, node, property.line, message);
}

namespace {

// The text is ASCII outside strings: plain comparisons, no locale (Qt sets the user's).
constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsIdentStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Identifiers make up most of a definition: their letters are looked up, not compared.
constexpr auto kIdentChars = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = IsIdentStart(static_cast<char>(c)) || IsDigit(static_cast<char>(c));
    return table;
}();

bool IsIdentChar(char c)
{
    return kIdentChars[static_cast<unsigned char>(c)];
}

// The names of the nodes being read or amended: views, as the nodes outlive the set, each kept
// with its hash so that the set's growth does not hash them again.
class NameSet {
public:
    // False when the name is there already. The view points into the node's own string, so that
    // string must not move or change while the set is in use.
    bool Insert(std::string_view name) { return entries_.insert({name, NameHash(name)}).second; }

private:
    struct Entry {
        std::string_view name;
        std::size_t hash;
    };
    struct EntryHash {
        std::size_t operator()(const Entry& entry) const noexcept { return entry.hash; }
    };
    struct EntryEqual {
        bool operator()(const Entry& a, const Entry& b) const noexcept
        {
            return a.hash == b.hash && SameName(a.name, b.name);
        }
    };
    std::unordered_set<Entry, EntryHash, EntryEqual> entries_;
};

// Splits the code point into six-bit groups, the highest in the lead byte. #8364 is 0x20AC and
// takes three bytes: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, which is E2 82 AC. Nothing is refused
// here; ReadString limits the code to 0x10FFFF and bars surrogates beforehand.
void AppendUtf8(std::string& out, std::uint32_t cp)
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

// Lead bytes and their continuation bytes; overlong forms and surrogates are not refused.
bool ValidUtf8(std::string_view s)
{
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
        // Must come before the loop, which reads up to s[i + extra]: a three-byte lead at 5 in a
        // string of 7 would need index 7.
        if (i + extra >= s.size() && extra > 0)
            return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2)
                return false;
        i += extra + 1;
    }
    return true;
}

// Recursive descent in one pass over the text, with no separate token list. The position and the
// set of names are not reset, so a Reader serves for one document.
class Reader {
public:
    // Keeps references only: `text`, `definition` and `files` must outlive the Reader. `pending_`
    // gets its full number of lists here and never grows, as ReadComponent holds a reference into
    // it while it calls itself.
    Reader(std::string_view text, Definition& definition, const DefinitionFiles& files,
           bool overlay)
        : text_(text), def_(definition), files_(files), overlay_(overlay),
          pending_(kMaxDefinitionDepth)
    {
    }

    std::unique_ptr<DefinitionNode> ReadDocument()
    {
        SkipBlank();
        auto root = ReadComponent(nullptr, 1);
        if (overlay_ && !root->inherited)
            Fail("an overlay starts with 'inherited'");
        SkipBlank();
        if (pos_ < text_.size())
            Fail("text after the last 'end'");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& message) const
    {
        std::string where = def_.source + ", line " + std::to_string(line_);
        // `current_` is null until the root's header is read and again after its 'end'; the line
        // alone then tells the place.
        if (current_)
            where += ", " + current_->Path();
        throw EReadError(where + ": " + message);
    }

    bool AtEnd() const { return pos_ >= text_.size(); }
    // '\0' at the end matches no token, so callers can test the next character without asking for
    // the end first.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    // Spaces and line ends between tokens.
    void SkipBlank()
    {
        while (!AtEnd()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                break;
            }
            ++pos_;
        }
    }

    // Spaces within one line.
    void SkipSpaces()
    {
        while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
    }

    // Leaves the '\n' itself for SkipBlank, which counts it. The end of the text serves as a line
    // end too.
    void ExpectLineEnd()
    {
        SkipSpaces();
        if (!AtEnd() && text_[pos_] == '\r')
            ++pos_;
        if (!AtEnd() && text_[pos_] != '\n')
            Fail("unexpected '" + std::string(1, text_[pos_]) + "' at the end of the line");
    }

    std::string_view Identifier(const char* what)
    {
        if (!IsIdentStart(Peek()))
            Fail(std::string("expected ") + what);
        const std::size_t start = pos_;
        const std::size_t size = text_.size();
        std::size_t end = pos_ + 1;
        while (end < size && IsIdentChar(text_[end]))
            ++end;
        pos_ = end;
        return text_.substr(start, end - start);
    }

    std::unique_ptr<DefinitionNode> ReadComponent(const DefinitionNode* parent, int depth)
    {
        if (depth > kMaxDefinitionDepth)
            Fail("components nested deeper than " + std::to_string(kMaxDefinitionDepth));
        std::unique_ptr<DefinitionNode> node = ReadComponentHeader(parent);
        const DefinitionNode* outer = current_;
        current_ = node.get();
        // Settings gather in a list kept for this depth, so that the node gets them in one block
        // of their number: a component has two or three, and a growing list would leave a trail
        // of freed blocks in the heap for every one.
        std::vector<DefinitionProperty>& properties = pending_[depth - 1];
        properties.clear();
        for (;;) {
            SkipBlank();
            if (AtEnd())
                Fail("missing 'end'");
            // The first word tells what follows. For a component `pos_` goes back to `mark`, as
            // ReadComponentHeader reads the keyword itself; for a setting it stays after the word
            // and `mark` tells where the name began. So 'end' and 'object' cannot be setting
            // names.
            const std::size_t mark = pos_;
            const std::string_view word = Identifier("a setting, 'object' or 'end'");
            if (word == "end") {
                ExpectLineEnd();
                break;
            }
            if (word == "object" || (overlay_ && word == "inherited")) {
                pos_ = mark;
                // The child gathers its settings in the list for the next depth, so those of this
                // component stay in place.
                node->children.push_back(ReadComponent(node.get(), depth + 1));
                current_ = node.get();
                continue;
            }
            properties.push_back(ReadSetting(mark, properties));
        }
        node->properties.assign(std::make_move_iterator(properties.begin()),
                                std::make_move_iterator(properties.end()));
        current_ = outer;
        return node;
    }

    // "object Name: TClass" (or "inherited ..." in an addition), to the end of its line.
    std::unique_ptr<DefinitionNode> ReadComponentHeader(const DefinitionNode* parent)
    {
        const std::string_view keyword = Identifier("'object'");
        const bool inherited = overlay_ && keyword == "inherited";
        if (keyword != "object" && !inherited)
            Fail("expected 'object', found '" + std::string(keyword) + "'");
        auto node = std::make_unique<DefinitionNode>();
        node->inherited = inherited;
        node->parent = parent;
        node->line = line_;
        SkipSpaces();
        node->name = std::string(Identifier("a component name"));
        SkipSpaces();
        if (Peek() != ':')
            Fail("expected ':' after the component name");
        ++pos_;
        SkipSpaces();
        node->className = std::string(Identifier("a class name"));
        ExpectLineEnd();
        if (!names_.Insert(node->name)) {
            // The path in the error then ends with the repeated component and not with the one
            // around it.
            current_ = node.get();
            Fail("a component named '" + node->name + "' exists already");
        }
        return node;
    }

    // "Name = value" (or "Font.Height = value"), whose name starts at `mark`, to the end of its
    // line; `given`: the component's settings so far.
    DefinitionProperty ReadSetting(std::size_t mark, const std::vector<DefinitionProperty>& given)
    {
        DefinitionProperty property;
        // Taken before the value, as binary data can run over several lines.
        property.line = line_;
        // ReadComponent has read the first part already. No space may stand before the dot: 'Font
        // .Height' stops at the space and fails for want of '='.
        while (Peek() == '.') {
            ++pos_;
            Identifier("a setting name after '.'");
        }
        property.name = std::string(text_.substr(mark, pos_ - mark)); // "Font.Height"
        for (const DefinitionProperty& earlier : given)
            if (SameName(earlier.name, property.name))
                Fail("the setting '" + property.name + "' is given twice");
        SkipSpaces();
        if (Peek() != '=')
            Fail("expected '=' after '" + property.name + "'");
        ++pos_;
        SkipSpaces();
        property.value = ReadValue();
        ExpectLineEnd();
        return property;
    }

    // The first character settles the kind, and no other kind is tried when reading it fails.
    // Words such as True come back as identifiers, left for the user of the setting to interpret.
    DefinitionValue ReadValue()
    {
        DefinitionValue value;
        const char c = Peek();
        if (c == '-' || IsDigit(c)) {
            value.kind = DefinitionValue::Kind::Integer;
            value.integer = ReadInteger();
        } else if (c == '\'' || c == '#') {
            value.kind = DefinitionValue::Kind::String;
            value.text = ReadString();
        } else if (IsIdentStart(c)) {
            value.kind = DefinitionValue::Kind::Identifier;
            value.text = std::string(Identifier("a value"));
        } else if (c == '[') {
            value.kind = DefinitionValue::Kind::Set;
            value.items = ReadSet();
        } else if (c == '{') {
            value.kind = DefinitionValue::Kind::Binary;
            ReadBinaryValue(value);
        } else {
            Fail("expected a value");
        }
        return value;
    }

    std::int64_t ReadInteger()
    {
        std::int64_t integer = 0;
        const std::size_t start = pos_;
        if (Peek() == '-')
            ++pos_;
        while (!AtEnd() && IsDigit(text_[pos_]))
            ++pos_;
        // Overflow is told apart from bad syntax: 9223372036854775808 is one past the largest
        // value and out of range, while a lone '-' is malformed.
        const auto [end, error] =
            std::from_chars(text_.data() + start, text_.data() + pos_, integer);
        if (error == std::errc::result_out_of_range)
            Fail("number out of range");
        if (error != std::errc() || end != text_.data() + pos_)
            Fail("malformed number");
        if (IsIdentChar(Peek()))
            Fail("malformed number");
        return integer;
    }

    // "[a, b]": the identifiers of a set.
    std::vector<std::string> ReadSet()
    {
        std::vector<std::string> items;
        ++pos_;
        SkipSpaces();
        // An element is required after each comma, so '[]' is an empty set but '[a,]' fails. At a
        // line end or the end of the text Peek is not ']' either, so an unclosed set ends in an
        // error and not in an endless loop.
        while (Peek() != ']') {
            if (!items.empty()) {
                if (Peek() != ',')
                    Fail("expected ',' or ']' in a set");
                ++pos_;
                SkipSpaces();
            }
            items.emplace_back(Identifier("a set element"));
            SkipSpaces();
        }
        ++pos_;
        return items;
    }

    // "{ hex digits }", or "{file 'name'}" for a file that `files_` gives.
    void ReadBinaryValue(DefinitionValue& value)
    {
        ++pos_;
        SkipSpaces();
        // 'f' is a hex digit too, so the whole word must match: '{files' goes on to ReadBinary,
        // which fails at the 'i'. Near the end of the text substr gives fewer than four
        // characters, which then differ.
        if (text_.substr(pos_, 4) != "file" ||
            (pos_ + 4 < text_.size() && IsIdentChar(text_[pos_ + 4]))) {
            value.bytes = DefinitionBytes(ReadBinary());
            return;
        }
        pos_ += 4;
        SkipSpaces();
        if (Peek() != '\'')
            Fail("expected a quoted file name after 'file'");
        const std::string name = ReadString();
        SkipSpaces();
        if (Peek() != '}')
            Fail("expected '}' after the file name");
        ++pos_;
        std::optional<DefinitionBytes> bytes;
        if (files_)
            bytes = files_(name);
        if (!bytes)
            Fail("the file '" + name + "' is not there");
        value.bytes = std::move(*bytes);
        // Kept beside the bytes, since the compiled form stores the name in their place.
        value.file = name;
    }

    // Joins quoted runs and character codes that stand side by side: 'It''s'#33 gives It's!. A
    // space ends the string, so in a setting 'a' 'b' is read as 'a' and the rest fails at the line
    // end.
    std::string ReadString()
    {
        std::string out;
        for (;;) {
            if (Peek() == '\'') {
                ++pos_;
                for (;;) {
                    // The quoted run up to the next quote, which ends it unless another follows.
                    std::size_t end = pos_;
                    while (end < text_.size() && text_[end] != '\'' && text_[end] != '\n')
                        ++end;
                    if (end == text_.size() || text_[end] == '\n')
                        Fail("unterminated string");
                    out.append(text_, pos_, end - pos_);
                    pos_ = end + 1;
                    if (Peek() != '\'')
                        break;
                    ++pos_; // two quotes make one
                    out += '\'';
                }
            } else if (Peek() == '#') {
                ++pos_;
                const std::size_t start = pos_;
                while (!AtEnd() && IsDigit(text_[pos_]))
                    ++pos_;
                std::uint32_t code = 0;
                const auto [end, error] =
                    std::from_chars(text_.data() + start, text_.data() + pos_, code);
                if (error != std::errc() || end == text_.data() + start || code > 0x10FFFF ||
                    (code >= 0xD800 && code <= 0xDFFF))
                    Fail("bad character code in a string");
                AppendUtf8(out, code);
            } else {
                break;
            }
        }
        // Character codes make valid UTF-8 by themselves; quoted text must be valid as it is.
        if (!ValidUtf8(out))
            Fail("a string that is not valid UTF-8");
        return out;
    }

    std::vector<std::uint8_t> ReadBinary()
    {
        std::vector<std::uint8_t> bytes;
        // The first digit of a pair, or -1 when none waits. It outlasts spaces and line ends, so
        // '4' and '1' on two lines still make 0x41 (4 * 16 + 1 = 65).
        int high = -1;
        for (;;) {
            if (AtEnd())
                Fail("missing '}'");
            const char ch = text_[pos_++];
            if (ch == '}')
                break;
            if (ch == '\n') {
                ++line_;
                continue;
            }
            if (ch == ' ' || ch == '\t' || ch == '\r')
                continue;
            int digit = -1;
            if (ch >= '0' && ch <= '9')
                digit = ch - '0';
            else if (ch >= 'A' && ch <= 'F')
                digit = ch - 'A' + 10;
            else if (ch >= 'a' && ch <= 'f')
                digit = ch - 'a' + 10;
            else
                Fail("bad hexadecimal digit in binary data");
            if (high < 0) {
                high = digit;
            } else {
                bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
                high = -1;
            }
        }
        if (high >= 0)
            Fail("binary data with an odd number of digits");
        return bytes;
    }

    std::string_view text_;
    Definition& def_;
    const DefinitionFiles& files_;
    bool overlay_ = false;
    std::size_t pos_ = 0;
    // The line of `pos_`, from 1. Only SkipBlank and ReadBinary step over '\n', and both count it;
    // new code that passes one must do so too, or errors name the wrong line.
    int line_ = 1;
    const DefinitionNode* current_ = nullptr;
    NameSet names_;                                        // every component's
    std::vector<std::vector<DefinitionProperty>> pending_; // by depth
};

} // namespace

// The returned function owns the folder list. It tries the folders in the order given and takes
// the first file that opens; an empty name, one with a '/' and '..' are not looked up at all.
DefinitionFiles FilesInFolders(std::vector<std::string> folders)
{
    return
        [folders = std::move(folders)](const std::string& name) -> std::optional<DefinitionBytes> {
            if (name.empty() || name.find('/') != std::string::npos || name == "..")
                return std::nullopt;
            for (const std::string& folder : folders) {
                std::ifstream file(folder + "/" + name, std::ios::binary);
                if (file)
                    return DefinitionBytes(
                        std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {}));
            }
            return std::nullopt;
        };
}

// The tree copies its names and values out of `text`, which need not outlive the call. The source
// is set before reading, as the Reader's errors name it.
Definition ReadDefinition(std::string_view text, std::string source, const DefinitionFiles& files)
{
    Definition definition;
    definition.source = std::move(source);
    Reader reader(text, definition, files, false);
    definition.root = reader.ReadDocument();
    return definition;
}

namespace {

// Whether `node` or a component below it is named `name`.
bool HoldsName(const DefinitionNode& node, std::string_view name)
{
    if (SameName(node.name, name))
        return true;
    return std::any_of(node.children.begin(), node.children.end(),
                       [name](const auto& child) { return HoldsName(*child, name); });
}

// An added component brings the names below it too: none may repeat one of the base, which
// holds the components added before it. (The overlay's own names were checked as it was read.)
void AddNames(const Definition& overlay, const DefinitionNode& base, const DefinitionNode& node)
{
    // `base` is the root of the whole base, since names are unique across all of it and not only
    // among siblings. The check must run before the component joins the tree, or it would find
    // itself.
    if (HoldsName(base, node.name))
        FailDefinition(overlay, node, node.line,
                       "a component named '" + node.name + "' exists already");
    for (const auto& child : node.children)
        AddNames(overlay, base, *child);
}

// An added component and everything in it came from the overlay.
void MarkSource(DefinitionNode& node, const std::string& source)
{
    node.source = source;
    for (DefinitionProperty& property : node.properties)
        property.source = source;
    for (auto& child : node.children)
        MarkSource(*child, source);
}

// Merges one overlay component into its match in the base, moving settings and added components
// out of `amendment`, which is spent afterwards. `root` is passed down unchanged for the name
// checks.
void Amend(const Definition& overlay, const DefinitionNode& root, DefinitionNode& base,
           DefinitionNode& amendment)
{
    if (amendment.className != base.className)
        FailDefinition(overlay, amendment, amendment.line,
                       "the base's " + base.name + " is a " + base.className);
    for (DefinitionProperty& property : amendment.properties) {
        property.source = overlay.source;
        auto same =
            std::find_if(base.properties.begin(), base.properties.end(),
                         [&](const DefinitionProperty& p) { return p.name == property.name; });
        // A replaced setting keeps its place in the order and a new one goes last: Caption and
        // Hint laid over Caption and Enabled give Caption, Enabled, Hint.
        if (same != base.properties.end())
            *same = std::move(property);
        else
            base.properties.push_back(std::move(property));
    }
    for (auto& child : amendment.children) {
        if (child->inherited) {
            // Looks only among the direct children, so an overlay must repeat the nesting of the
            // base down to the component it changes.
            auto match = std::find_if(base.children.begin(), base.children.end(),
                                      [&](const auto& c) { return c->name == child->name; });
            if (match == base.children.end())
                FailDefinition(overlay, *child, child->line,
                               "the base has no component named '" + child->name + "'");
            Amend(overlay, root, **match, *child);
        } else {
            AddNames(overlay, root, *child);
            MarkSource(*child, overlay.source);
            // The overlay's tree is destroyed when ApplyOverlay ends, so the parent must point
            // into the base. Components deeper in `child` need no change, as the move leaves their
            // parent at the same address.
            child->parent = &base;
            base.children.push_back(std::move(child));
        }
    }
}

} // namespace

// The whole overlay is read first, so a mistake in its syntax leaves `base` as it was. Amend then
// changes `base` in place, and an error found there can leave part of the overlay applied. A
// further overlay is checked against the result of those before it.
void ApplyOverlay(Definition& base, std::string_view text, std::string source,
                  const DefinitionFiles& files)
{
    Definition overlay;
    overlay.source = std::move(source);
    Reader reader(text, overlay, files, true);
    overlay.root = reader.ReadDocument();
    if (overlay.root->name != base.root->name)
        FailDefinition(overlay, *overlay.root, overlay.root->line,
                       "the base is " + base.root->name + ", not " + overlay.root->name);
    Amend(overlay, *base.root, *base.root, *overlay.root);
}

} // namespace menu
