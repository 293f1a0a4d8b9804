// Compiles a window definition text for a program to carry:
//   defcompile [--overlay] TEXT OUTPUT           the text as it is (--overlay: an overlay)
//   defcompile TEXT --amend OVERLAY OUTPUT       the text with an overlay applied
// The texts are read as strictly as a program reads them; an error is printed and ends the build
// (exit code 1), a file that cannot be read or written ends it with 2. The files that the text
// names are not read here: the program finds them in its resources when it reads the result.

#include "definition_compiled.h"
#include "errors.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), {}};
}

} // namespace

int main(int argc, char** argv)
{
    bool overlay = false;
    std::filesystem::path amendment;
    std::vector<std::filesystem::path> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--overlay")
            overlay = true;
        else if (arg == "--amend" && i + 1 < argc)
            amendment = argv[++i];
        else
            paths.emplace_back(arg);
    }
    if (paths.size() != 2 || (overlay && !amendment.empty())) {
        std::fprintf(stderr, "usage: defcompile [--overlay] TEXT OUTPUT\n"
                             "       defcompile TEXT --amend OVERLAY OUTPUT\n");
        return 2;
    }
    const std::filesystem::path& input = paths[0];
    const std::filesystem::path& output = paths[1];
    const auto text = readFile(input);
    if (!text) {
        std::fprintf(stderr, "defcompile: cannot read %s\n", input.c_str());
        return 2;
    }
    std::optional<std::string> amendmentText;
    if (!amendment.empty() && !(amendmentText = readFile(amendment))) {
        std::fprintf(stderr, "defcompile: cannot read %s\n", amendment.c_str());
        return 2;
    }
    const menu::DefinitionFiles anyFile = [](const std::string&) {
        return std::optional<menu::DefinitionBytes>(menu::DefinitionBytes());
    };

    std::string compiled;
    std::filesystem::path reading = input;
    try {
        const std::string source = input.filename().string();
        menu::Definition definition = overlay ? menu::ReadOverlayDefinition(*text, source, anyFile)
                                              : menu::ReadDefinition(*text, source, anyFile);
        if (amendmentText) {
            reading = amendment;
            menu::ApplyOverlay(definition, *amendmentText, amendment.filename().string(),
                               anyFile);
        }
        compiled = menu::CompileDefinition(definition);
    } catch (const menu::Exception& error) {
        std::fprintf(stderr, "%s: %s\n", reading.c_str(), error.what());
        return 1;
    }

    // Written beside the output and renamed, so that a failed build leaves no half file.
    const std::filesystem::path partial = output.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(compiled.data(), static_cast<std::streamsize>(compiled.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "defcompile: cannot write %s\n", partial.c_str());
            return 2;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, output, error);
    if (error) {
        std::fprintf(stderr, "defcompile: cannot write %s: %s\n", output.c_str(),
                     error.message().c_str());
        return 2;
    }
    return 0;
}
