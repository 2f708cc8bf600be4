// A folder of generated modules for the benchmarks. versioned: PE32 (resources past the
// first 4 KiB), PE32+, NE and LE, each with a version resource; plain: the same kinds
// without one.
#pragma once

#include "support/module_builder.h"

#include <filesystem>
#include <string>

namespace tandrel::bench {

inline void makeModules(const std::string& dir, int count, bool versioned)
{
    using namespace tandrel::fixture;
    std::filesystem::create_directories(dir);
    for (int i = 0; i < count; ++i) {
        const tandrel::FileVersion v{static_cast<std::uint16_t>(i % 7), static_cast<std::uint16_t>(i % 100),
                                     static_cast<std::uint16_t>(i), 1};
        Bytes bytes;
        std::string extension;
        switch (i % 10) {
        case 0: case 1: case 2: case 3: {
            PeOptions options{.codeSize = 0x6000};
            if (versioned)
                options.resources = {{.language = 0x0407, .data = versionBlock32(v)},
                                     {.type = 14, .data = Bytes(300, 1)}};
            bytes = buildPe(options).bytes;
            extension = ".dll";
            break;
        }
        case 4: case 5: case 6:
            bytes = versioned ? pe32Plus(versionBlock32(v)) : buildPe({.pe32Plus = true}).bytes;
            extension = ".exe";
            break;
        case 7: case 8:
            bytes = versioned ? ne(versionBlock16(v)) : buildNe({}).bytes;
            extension = ".drv";
            break;
        default:
            bytes = le(versioned ? versionBlock16(v) : Bytes{});
            extension = ".vxd";
            break;
        }
        writeFile(dir + "/module" + std::to_string(i) + extension, bytes);
    }
}

} // namespace tandrel::bench
