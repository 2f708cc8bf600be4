// tandrel-make-samples DIR: a small folder of modules with known versions to try the program on.
#include "support/module_builder.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    using namespace tandrel::fixture;
    if (argc != 2) {
        std::fputs("Usage: tandrel-make-samples DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    try {
        writeSampleModules(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tandrel-make-samples: %s\n", e.what());
        return 1;
    }
    return 0;
}
