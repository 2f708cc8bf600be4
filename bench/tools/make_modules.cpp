// tandrel-bench-modules DIR COUNT [versioned|plain]: a folder of generated modules for the
// benchmark suite (generated_modules.h).
// tandrel-bench-modules DIR COUNT tree FOLDERS: DIR/flat holds COUNT modules, DIR/tree the same
// files (hard links) spread over FOLDERS folders two levels deep, for the recursive scan.
// tandrel-bench-modules DIR COUNT links: COUNT names in DIR, hard links to a few modules kept in
// DIR.seed, for a folder of a million.
#include "generated_modules.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5) {
        std::fputs("Usage: tandrel-bench-modules DIR COUNT [versioned|plain|links|tree FOLDERS]\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    const int count = std::atoi(argv[2]);
    const bool tree = argc == 5 && std::string_view(argv[3]) == "tree";
    const bool versioned = argc < 4 || std::string_view(argv[3]) != "plain";
    try {
        if (tree) {
            tandrel::bench::makeModuleTree(dir, count, std::atoi(argv[4]));
            return 0;
        }
        if (argc == 4 && std::string_view(argv[3]) == "links") {
            tandrel::bench::makeModuleLinks(dir, count);
            return 0;
        }
        tandrel::bench::makeModules(dir, count, versioned);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tandrel-bench-modules: %s\n", e.what());
        return 1;
    }
    return 0;
}
