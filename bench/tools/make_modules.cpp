// tandrel-bench-modules DIR COUNT [versioned|plain]: a folder of generated modules for the
// benchmark suite (generated_modules.h).
#include "generated_modules.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fputs("Usage: tandrel-bench-modules DIR COUNT [versioned|plain]\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    const int count = std::atoi(argv[2]);
    const bool versioned = argc < 4 || std::string_view(argv[3]) != "plain";
    try {
        tandrel::bench::makeModules(dir, count, versioned);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tandrel-bench-modules: %s\n", e.what());
        return 1;
    }
    return 0;
}
