// menucheck FILE...: prints the figures of each window definition's main menu and every broken
// rule; exits with 1 when any definition has a problem, 2 when a file cannot be read.
#include "definition_check.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DEFINITION...\n", argv[0]);
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 2;
        }
        std::stringstream text;
        text << file.rdbuf();
        const std::string path = argv[i];
        // Files the definition names: beside it, or where the build stores the pictures.
        const std::size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        const menu::DefinitionReport report =
            menu::CheckDefinition(text.str(), path.substr(slash + 1), 190,
                                  menu::FilesInFolders({folder, BENCH_GENERATED_DIR}));
        if (argc > 2)
            std::cout << "== " << path << "\n";
        std::cout << menu::FormatReport(report);
        if (!report.problems.empty())
            status = 1;
    }
    return status;
}
