// version_reader_seeds DIR: the fuzzers' starting corpus, one file per module shape.
#include "support/module_builder.h"

#include <cstdio>
#include <filesystem>
#include <string>

// Builds the modules in memory first and then writes each of them twice, plain and with a sparse
// ending. Exit code 2 means wrong arguments, 1 a failed write; files written before the failure
// stay.
int main(int argc, char** argv)
{
    using namespace tandrel::fixture;
    if (argc != 2) {
        std::fputs("Usage: version_reader_seeds DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    const tandrel::FileVersion v{4, 0, 1500, 1};
    const Bytes block32 = versionBlock32(v);
    const Bytes block16 = versionBlock16(v);

    auto selfLoop = buildPe({.resources = {{.data = block32}}});
    // The high bit marks the target as a subdirectory and the remaining offset of 0 is the root
    // directory, so a reader that follows the entry comes back to where it started.
    put32(selfLoop.bytes, selfLoop.typeEntryTarget, 0x80000000);
    auto languages = buildPe({.resources = {{.language = 0x0407, .data = block32},
                                            {.language = 0, .data = block32},
                                            {.type = 3, .data = Bytes(64, 7)},
                                            {.id = 2, .data = block32}}});
    // A shift of 9 makes resource offsets count in units of 512 bytes. Another resource comes
    // first, so the version is not simply the first entry.
    auto wideNe = buildNe({{.type = 14, .data = Bytes(30, 1)}, {.data = block16}}, 9);
    const Strings strings = {{"CompanyName", "Tandrel \xC2\xA9"},
                             {"FileVersion", "4, 0, 1500, 1"},
                             {"ProductName", "Tandrel"},
                             {"LegalCopyright", "\xF0\x9D\x84\x9E"}};
    // Neither translation names a table that exists: 0407 with 04B0 shares only its language with
    // table 040704E4, and 0409 has no table at all.
    const Bytes tables32 =
        versionBlock({.file = v,
                      .tables = std::vector<StringTable>{{"041104B0", strings}, {"040704E4", strings}},
                      .translations = {{{0x0407, 0x04B0}, {0x0409, 0x04B0}}}});
    // These single bytes are not valid UTF-8, unlike the strings above.
    const Bytes strings16 =
        versionBlock({.file = v, .sixteenBit = true, .strings = Strings{{"CompanyName", "\xA9 \x80"}}});

    const struct {
        const char* name;
        Bytes bytes;
    } seeds[] = {
        {"pe32", pe32(block32)},
        {"pe32plus", pe32Plus(block32)},
        {"pe32-block16", pe32(block16)},
        {"pe-languages", languages.bytes},
        {"pe-self-loop", selfLoop.bytes},
        {"pe-no-value", pe32(versionBlock({.file = v, .valueLength = 0}))},
        {"pe-no-resources", buildPe({}).bytes},
        {"pe-string-tables",
         buildPe({.pe32Plus = true,
                  .machine = 0xAA64,
                  .certificateSize = 64,
                  .resources = {{.data = tables32}, {.data = Bytes(8, 1), .name = "NAMED"}}})
             .bytes},
        {"ne-strings16", ne(strings16)},
        {"ne", ne(block16)},
        {"ne-shift9", wideNe.bytes},
        {"le", le(block16)},
        {"le-block32", le(block32)},
        {"lx", buildLe(block16, true).bytes},
        {"text", Bytes{'M', 'Z', 'h', 'i'}},
    };
    // The same modules once more, their last four bytes claiming 5 GB of holes after them.
    auto sparse = [](Bytes bytes) {
        bytes.resize(bytes.size() + 4, 0);
        // The count is in pages of 4096 bytes: 5,000,000,000 / 4096 gives 1,220,703, which fits
        // the 32-bit field while the byte count would not.
        put32(bytes, bytes.size() - 4, 5'000'000'000 / 4096);
        return bytes;
    };
    try {
        for (const auto& s : seeds) {
            writeFile(dir + "/" + s.name, s.bytes);
            writeFile(dir + "/" + s.name + "-sparse", sparse(s.bytes));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "version_reader_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
