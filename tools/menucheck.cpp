// menucheck FILE...: prints the figures of each window definition's main menu and every broken
// rule; exits with 1 when any definition has a problem, 2 when a file cannot be read.
//
// menucheck --load NAME --resource ALIAS=FILE... [--stamp STAMP]: loads the definition carried as
// the resource NAME as a program that carries exactly those resources loads it at start-up
// (app::loadForm): the definition, amended by the resource NAME.inherited if there is one, with
// the files they name among the resources. Errors name the files given, not the aliases. An error
// is printed and ends it with 1, a file that cannot be read or written with 2; a definition that
// loads writes STAMP. Figures and broken rules are not looked at: this is what stops the build when
// a program could not load its definition.
#include "app/window/form_loader.h"
#include "menu/definition_check.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Resource {
    std::string path;
    std::string bytes;
};

using Resources = std::map<std::string, Resource, std::less<>>;

struct LoadOptions {
    std::string name;  // the definition's resource
    std::string stamp; // written once the definition loads
    Resources resources;
};

// --load NAME --resource ALIAS=FILE... [--stamp STAMP]; none on a bad option, said.
std::optional<LoadOptions> loadOptions(int argc, char** argv)
{
    LoadOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const std::string value = i + 1 < argc ? argv[++i] : "";
        const std::size_t equals = value.find('=');
        if (option == "--load" && !value.empty()) {
            options.name = value;
        } else if (option == "--stamp" && !value.empty()) {
            options.stamp = value;
        } else if (option == "--resource" && equals != std::string::npos) {
            options.resources[value.substr(0, equals)].path = value.substr(equals + 1);
        } else {
            std::fprintf(stderr, "menucheck: bad option %s %s\n", option.c_str(), value.c_str());
            return std::nullopt;
        }
    }
    return options;
}

bool readResources(Resources& resources)
{
    for (auto& [alias, resource] : resources) {
        auto bytes = readFile(resource.path);
        if (!bytes) {
            std::fprintf(stderr, "menucheck: %s cannot be read\n", resource.path.c_str());
            return false;
        }
        resource.bytes = std::move(*bytes);
    }
    return true;
}

// Loads the window from `resources` as a program does; says what would end its start.
bool loadsAsAProgramDoes(const Resources& resources)
{
    // Lent: the resources outlive the load.
    const auto bytesOf =
        [&resources](const std::string& alias) -> std::optional<menu::DefinitionBytes> {
        const auto found = resources.find(alias);
        if (found == resources.end())
            return std::nullopt;
        const std::string& bytes = found->second.bytes;
        return menu::DefinitionBytes::Lent(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size());
    };
    const app::CarriedTexts texts =
        [&resources, &bytesOf](const std::string& alias) -> std::optional<app::CarriedText> {
        auto bytes = bytesOf(alias);
        if (!bytes)
            return std::nullopt;
        return app::CarriedText{std::move(*bytes), resources.find(alias)->second.path};
    };
    try {
        app::loadForm(texts, bytesOf);
    } catch (const std::exception& error) { // whatever would end the program's start
        std::fprintf(stderr, "%s\n", error.what());
        return false;
    }
    return true;
}

int loadAsProgram(int argc, char** argv)
{
    std::optional<LoadOptions> options = loadOptions(argc, argv);
    if (!options)
        return 2;
    std::error_code ignored;
    if (!options->stamp.empty())
        std::filesystem::remove(options->stamp,
                                ignored); // a definition that does not load leaves none
    if (!readResources(options->resources))
        return 2;
    if (options->name != app::kDefinitionResource) {
        std::fprintf(stderr, "menucheck: the programs carry their definition as %s, not %s\n",
                     app::kDefinitionResource, options->name.c_str());
        return 2;
    }
    if (!loadsAsAProgramDoes(options->resources))
        return 1;
    if (!options->stamp.empty()) {
        std::ofstream out(options->stamp, std::ios::trunc);
        if (!out) {
            std::fprintf(stderr, "menucheck: %s cannot be written\n", options->stamp.c_str());
            return 2;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s DEFINITION...\n"
                     "       %s --load NAME --resource ALIAS=FILE... [--stamp STAMP]\n",
                     argv[0], argv[0]);
        return 2;
    }
    if (std::string(argv[1]) == "--load")
        return loadAsProgram(argc, argv);
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const auto text = readFile(argv[i]);
        if (!text) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 2;
        }
        const std::string path = argv[i];
        // Files the definition names: beside it, or where the build stores the pictures.
        const std::size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        const menu::DefinitionReport report =
            menu::CheckDefinition(*text, path.substr(slash + 1), BENCH_IMAGE_COUNT,
                                  menu::FilesInFolders({folder, BENCH_GENERATED_DIR}));
        if (argc > 2)
            std::cout << "== " << path << "\n";
        std::cout << menu::FormatReport(report);
        if (!report.problems.empty())
            status = 1;
    }
    return status;
}
