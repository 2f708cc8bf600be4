// A folder of generated modules for the benchmarks. versioned: PE32 (resources past the
// first 4 KiB), PE32+, NE and LE, each with a version resource; plain: the same kinds
// without one.
#pragma once

#include "support/module_builder.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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
        case 0:
        case 1:
        case 2:
        case 3: {
            PeOptions options{.codeSize = 0x6000};
            if (versioned)
                options.resources = {{.language = 0x0407, .data = versionBlock32(v)},
                                     {.type = 14, .data = Bytes(300, 1)}};
            bytes = buildPe(options).bytes;
            extension = ".dll";
            break;
        }
        case 4:
        case 5:
        case 6:
            bytes = versioned ? pe32Plus(versionBlock32(v)) : buildPe({.pe32Plus = true}).bytes;
            extension = ".exe";
            break;
        case 7:
        case 8:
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

// count names in dir, each a hard link to one of a few modules made as makeModules makes
// them in dir + ".seed": a folder of a million modules costs a million directory entries,
// not a million files' bytes.
inline void makeModuleLinks(const std::string& dir, int count)
{
    const std::string seed = dir + ".seed";
    constexpr int seeds = 40; // a file system's links to one file are bounded (65,000 on ext4)
    makeModules(seed, seeds, true);
    std::vector<std::filesystem::path> modules;
    for (const auto& entry : std::filesystem::directory_iterator(seed))
        modules.push_back(entry.path());
    std::sort(modules.begin(), modules.end());
    std::filesystem::create_directories(dir);
    for (int i = 0; i < count; ++i) {
        const auto& module = modules[static_cast<std::size_t>(i) % modules.size()];
        std::filesystem::create_hard_link(module,
                                          dir + "/module" + std::to_string(i) + module.extension().string());
    }
}

// dir/flat: count modules as makeModules makes them; dir/tree: the same files, hard-linked,
// in folders folders of about count / folders modules each, grouped in tens under a
// second level, so that both scans read the same bytes.
inline void makeModuleTree(const std::string& dir, int count, int folders)
{
    const std::string flat = dir + "/flat";
    makeModules(flat, count, true);
    int k = 0;
    for (const auto& entry : std::filesystem::directory_iterator(flat)) {
        const int folder = k++ % folders;
        const std::string sub = dir + "/tree/g" + std::to_string(folder / 10) + "/f" + std::to_string(folder);
        std::filesystem::create_directories(sub);
        std::filesystem::create_hard_link(entry.path(), sub + "/" + entry.path().filename().string());
    }
}

} // namespace tandrel::bench
