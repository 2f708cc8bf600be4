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
    const struct {
        const char* name;
        Bytes bytes;
    } samples[] = {
        {"Setup.EXE", pe32(versionBlock32({4, 0, 1500, 1}))},
        {"control.ocx", pe32Plus(versionBlock({.file = {6, 1, 7601, 17514}, .product = tandrel::FileVersion{6, 1, 0, 0}}))},
        {"kernel.dll", ne(versionBlock16({3, 10, 0, 103}))},
        {"display.drv", ne(versionBlock16({4, 0, 0, 950}))},
        {"vmm.vxd", le(versionBlock16({4, 0, 0, 950}))},
        {"readme.dll", Bytes{'N', 'o', ' ', 'v', 'e', 'r', 's', 'i', 'o', 'n', ' ', 'h', 'e', 'r', 'e', '.', '\n'}},
    };
    try {
        for (const auto& s : samples)
            writeFile(dir + "/" + s.name, s.bytes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tandrel-make-samples: %s\n", e.what());
        return 1;
    }
    return 0;
}
