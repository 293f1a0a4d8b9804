#pragma once

#include "definition_reader.h"

#include <string>
#include <string_view>

namespace menu {

// The compiled form of a window definition: the tree that the text reader builds, written so
// that a program reads it in one pass, with lengths instead of scanning. The programs carry
// their definitions compiled at build time, so a text with an error fails the build; every
// reader of a definition (ReadDefinition, ApplyOverlay) takes either form.
//
//   signature "\0MBD" and a version byte, then the root component:
//   component: kind (1 object, 2 inherited), name, class, line, settings, components
//   setting:   name, line, value kind, value
//   value:     integer (zigzag) | text | identifier | set of names | bytes | file name
//   counts, lines and lengths are unsigned LEB128 numbers; texts are a length and UTF-8 bytes.
//
// A file that a value names (`{file 'name'}`) stays a name: its bytes are found when the
// compiled form is read, as with the text.
inline constexpr std::string_view kCompiledDefinitionSignature{"\0MBD\1", 5};

bool IsCompiledDefinition(std::string_view bytes);

// The compiled form of what was read. Nodes keep their line numbers, so that errors found later
// (an unknown setting, a value out of range) name the line of the text.
std::string CompileDefinition(const Definition& definition);

// Walks the compiled form component by component, in stored order, so that a loader can build
// from it without keeping a tree: read() fills a node with one component's header and settings
// and returns how many components it holds, which come next, each read by a call of its own;
// finish() checks that nothing follows the root. Checked as ReadCompiledDefinition says below;
// component names are checked for repeats across the whole walk.
class CompiledComponents {
public:
    // `definition` gives errors their source; `bytes` and `files` must outlive the walk.
    CompiledComponents(std::string_view bytes, const Definition& definition,
                       const DefinitionFiles& files, bool overlay);
    ~CompiledComponents();
    CompiledComponents(const CompiledComponents&) = delete;
    CompiledComponents& operator=(const CompiledComponents&) = delete;

    // `node`'s settings are replaced and its components left alone; `parent` is kept for the
    // paths that errors give. A node may be reused for the next component at its depth.
    std::size_t read(DefinitionNode& node, const DefinitionNode* parent, int depth);
    // Reads `count` components and all they hold, keeping nothing (checked all the same).
    void skip(std::size_t count, const DefinitionNode* parent, int depth);
    void finish();

    [[noreturn]] void fail(const std::string& message) const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads the compiled form as strictly as the text: a damaged or truncated form, a repeated
// component name or setting, nesting deeper than `kMaxDefinitionDepth`, an empty name, a text
// that is not UTF-8 or a file that `files` cannot find throws EReadError.
// `overlay`: components may be `inherited`, and the root must be.
Definition ReadCompiledDefinition(std::string_view bytes, std::string source,
                                  const DefinitionFiles& files, bool overlay);

} // namespace menu
