// menucheck FILE...: prints the figures of each window definition's main menu and every broken
// rule; exits with 1 when any definition has a problem, 2 when a file cannot be read.
//
// menucheck --expect [--program iconbench|plainbench] [--choose PATH]... [--press KEY]...
// DEFINITION: loads the definition as the program (iconbench unless told) loads it, with the files
// it carries, takes the choices and key presses in order, and prints the answer key: what every
// menu reads as it opens, as JSON (tools/answer_key.h). A definition that does not load ends it
// with 1, a bad option, path or key with 2.
//
// menucheck --load NAME --resource ALIAS=FILE... [--stamp STAMP]: loads the definition carried as
// the resource NAME as a program that carries exactly those resources loads it at start-up
// (app::loadForm): the definition, amended by the resource NAME.inherited if there is one, with
// the files they name among the resources. Errors name the files given, not the aliases. An error
// is printed and ends it with 1, a file that cannot be read or written with 2; a definition that
// loads writes STAMP. Figures and broken rules are not looked at: this is what stops the build when
// a program could not load its definition.
//
// menucheck --help prints the usage. An unknown option or a missing argument ends it with 2 and
// the usage on standard error.
#include "app/window/form_loader.h"
#include "menu/definition_check.h"
#include "menu/menu_reading.h"
#include "menu/shortcut_text.h"
#include "tools/answer_key.h"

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

const char kUsage[] =
    "usage: menucheck DEFINITION...\n"
    "       menucheck --expect [--program iconbench|plainbench] [--choose PATH]... [--press KEY]..."
    " DEFINITION\n"
    "       menucheck --load NAME --resource ALIAS=FILE... [--stamp STAMP]\n"
    "       menucheck --help\n";

const char kHelp[] =
    "\n"
    "DEFINITION...  the figures of each definition's menus and every rule it breaks\n"
    "--expect       the answer key: what every menu of the program reads as it opens, as JSON,\n"
    "               after the choices (PATH: shown captions joined by /, as in\n"
    "               \"Project/Language/Fran\xc3\xa7"
    "ais\") and key presses (KEY: a shortcut text,\n"
    "               as in Ctrl+S), in the order given; the program is iconbench unless told\n"
    "--load         loads the definition carried as NAME as a program carrying those resources\n"
    "               does; the build's check\n"
    "\n"
    "Exit status: 0 when all went well, 1 when a definition has a problem or does not load, 2 on\n"
    "a bad option, path or key, or a file that cannot be read.\n";

// An option or argument that is wrong: said, with the usage, on standard error.
int usageError(const std::string& what)
{
    std::fprintf(stderr, "menucheck: %s\n%s", what.c_str(), kUsage);
    return 2;
}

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
            usageError("bad option " + option + " " + value);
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
std::optional<app::FormContents> loadAsAProgramDoes(const Resources& resources)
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
        return app::loadForm(texts, bytesOf);
    } catch (const std::exception& error) { // whatever would end the program's start
        std::fprintf(stderr, "%s\n", error.what());
        return std::nullopt;
    }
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
    if (!loadAsAProgramDoes(options->resources))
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

// What each program carries besides its definition, as ALIAS=FILE|... (the build says).
Resources carriedBy(const std::string& program)
{
    const std::string list =
        program == "iconbench" ? BENCH_ICONBENCH_RESOURCES : BENCH_PLAINBENCH_RESOURCES;
    Resources resources;
    for (std::size_t from = 0; from < list.size();) {
        std::size_t to = list.find('|', from);
        if (to == std::string::npos)
            to = list.size();
        const std::string entry = list.substr(from, to - from);
        const std::size_t equals = entry.find('=');
        resources[entry.substr(0, equals)].path = entry.substr(equals + 1);
        from = to + 1;
    }
    return resources;
}

struct ExpectStep {
    bool press = false;
    std::string text;
};

struct ExpectOptions {
    std::string program = "iconbench";
    std::vector<ExpectStep> steps;
    std::string definition;
};

// --expect [--program P] [--choose PATH]... [--press KEY]... DEFINITION; says what is wrong.
std::optional<ExpectOptions> expectOptions(int argc, char** argv)
{
    ExpectOptions options;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--program" || option == "--choose" || option == "--press") {
            if (i + 1 == argc) {
                usageError(option + " needs a value");
                return std::nullopt;
            }
            const std::string value = argv[++i];
            if (option == "--program" && value != "iconbench" && value != "plainbench") {
                usageError("the programs are iconbench and plainbench, not " + value);
                return std::nullopt;
            }
            if (option == "--press" && !menu::ShortCutFromText(value)) {
                usageError("--press " + value + ": no key has that shortcut text");
                return std::nullopt;
            }
            if (option == "--program")
                options.program = value;
            else
                options.steps.push_back({option == "--press", value});
        } else if (option.size() > 1 && option[0] == '-') {
            usageError("unknown option " + option);
            return std::nullopt;
        } else if (!options.definition.empty()) {
            usageError("one definition only, not " + options.definition + " and " + option);
            return std::nullopt;
        } else {
            options.definition = option;
        }
    }
    if (options.definition.empty()) {
        usageError("--expect needs a definition");
        return std::nullopt;
    }
    return options;
}

int expect(int argc, char** argv)
{
    const std::optional<ExpectOptions> options = expectOptions(argc, argv);
    if (!options)
        return 2;
    Resources resources = carriedBy(options->program);
    resources[app::kDefinitionResource].path = options->definition;
    if (!readResources(resources))
        return 2;
    std::optional<app::FormContents> form = loadAsAProgramDoes(resources);
    if (!form)
        return 1;

    // As the program runs: the bar is built with the window, then the user's choices and keys.
    menu::TMainMenu& menu = *form->mainMenu;
    menu.BuildMenuBar();
    std::vector<AnswerKeyStep> steps;
    for (const ExpectStep& step : options->steps) {
        AnswerKeyStep& done = steps.emplace_back();
        if (step.press) {
            done.press = step.text;
            done.code = *menu::ShortCutFromText(step.text);
            done.consumed = menu.HandleShortCut(done.code);
            continue;
        }
        const menu::ShownPathChoice choice = menu::ChooseByShownPath(menu, step.text);
        if (!choice.missing.empty() || choice.captions.empty()) {
            std::string where;
            for (const std::string& caption : choice.captions)
                where += (where.empty() ? "" : "/") + caption;
            std::fprintf(stderr, "menucheck: --choose %s: no \"%s\" in %s%s\n", step.text.c_str(),
                         choice.missing.c_str(), where.empty() ? "the bar" : where.c_str(),
                         choice.reason.empty() ? "" : (": " + choice.reason).c_str());
            return 2;
        }
        done.choose = choice.captions;
    }
    const std::vector<menu::MenuReading> menus = menu::ReadEveryMenu(menu);
    WriteAnswerKey(std::cout, options->program, steps, menus, menu.Images());
    return std::cout.flush() ? 0 : 2;
}

int figures(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return usageError(std::string("unknown option ") + argv[i]);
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

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help") {
            std::cout << kUsage << kHelp;
            return 0;
        }
    if (argc < 2)
        return usageError("no definition given");
    const std::string mode = argv[1];
    if (mode == "--load")
        return loadAsProgram(argc, argv);
    if (mode == "--expect")
        return expect(argc, argv);
    return figures(argc, argv);
}
