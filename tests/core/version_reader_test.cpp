#include "core/version/version_reader.h"
#include "support/module_builder.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace tandrel {
namespace {

using fixture::Bytes;
using fixture::put16;
using fixture::put32;

Found<FileVersion> lookup(const Bytes& bytes, std::uint16_t userLanguage = 0x0409)
{
    MemorySource source(bytes.data(), bytes.size());
    return readModuleVersion(source, userLanguage);
}

std::string versionOf(const Bytes& bytes, std::uint16_t userLanguage = 0x0409)
{
    const auto found = lookup(bytes, userLanguage);
    return found ? formatVersion(*found) : "none: " + std::string(found.reason);
}

struct Format {
    const char* name;
    std::function<Bytes(const FileVersion&)> build;
};

const Format formats[] = {
    {"PE32", [](const FileVersion& v) { return fixture::pe32(fixture::versionBlock32(v)); }},
    {"PE32+", [](const FileVersion& v) { return fixture::pe32Plus(fixture::versionBlock32(v)); }},
    {"PE32 with a 16-bit block", [](const FileVersion& v) { return fixture::pe32(fixture::versionBlock16(v)); }},
    {"NE", [](const FileVersion& v) { return fixture::ne(fixture::versionBlock16(v)); }},
    {"LE", [](const FileVersion& v) { return fixture::le(fixture::versionBlock16(v)); }},
    {"LE with a 32-bit block", [](const FileVersion& v) { return fixture::le(fixture::versionBlock32(v)); }},
};

TEST(VersionReader, ReadsTheFileVersionOfEveryFormat)
{
    const struct {
        FileVersion version;
        const char* text;
    } cases[] = {
        {{1, 0, 0, 0}, "1.0.0.0"},
        {{0, 0, 0, 0}, "0.0.0.0"},
        {{65535, 65535, 65535, 65535}, "65535.65535.65535.65535"},
        {{4, 0, 1500, 1}, "4.0.1500.1"},
        {{10, 20, 300, 4000}, "10.20.300.4000"},
    };
    for (const auto& format : formats) {
        for (const auto& c : cases) {
            SCOPED_TRACE(format.name);
            EXPECT_EQ(versionOf(format.build(c.version)), c.text);
        }
    }
}

TEST(VersionReader, ShowsTheFileVersionNotTheProductVersion)
{
    for (const bool sixteenBit : {false, true}) {
        const Bytes block = fixture::versionBlock({.file = {5, 1, 2600, 0}, .product = FileVersion{6, 0, 0, 1}, .sixteenBit = sixteenBit});
        EXPECT_EQ(versionOf(fixture::pe32(block)), "5.1.2600.0");
        EXPECT_EQ(versionOf(fixture::ne(block)), "5.1.2600.0");
    }
}

TEST(VersionReader, FilesWithoutAVersion)
{
    const std::string elf = "\x7f" "ELF\x02\x01\x01";
    Bytes dosProgram(0x200, 0);
    dosProgram[0] = 'M';
    dosProgram[1] = 'Z';
    put32(dosProgram, 0x3C, 0x100); // zeros there: no new-style header
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a module"},
        {"ELF", Bytes(elf.begin(), elf.end()), "not a module"},
        {"text named like a DLL", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, "not a module"},
        {"DOS program", dosProgram, "not a module"},
        {"MZ alone", Bytes{'M', 'Z'}, "not a module"},
        {"PE without resources", fixture::buildPe({}).bytes, "no resource directory"},
        {"PE with other resources", fixture::buildPe({.resources = {{.type = 3, .data = Bytes(40, 1)}}}).bytes,
         "no version resource"},
        {"version resource with id 2 only", fixture::buildPe({.resources = {{.id = 2, .data = fixture::versionBlock32({1, 2, 3, 4})}}}).bytes,
         "no version resource"},
        {"NE without resources", fixture::buildNe({}).bytes, "no version resource"},
        {"NE with other resources", fixture::buildNe({{.type = 14, .data = Bytes(20, 1)}}).bytes, "no version resource"},
        {"LE without resource", fixture::le({}), "no version resource"},
        {"OS/2 LX", fixture::buildLe(fixture::versionBlock16({1, 2, 3, 4}), true).bytes, "OS/2 module"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = lookup(c.bytes);
        EXPECT_FALSE(found);
        EXPECT_EQ(found.reason, c.reason);
    }
}

TEST(VersionReader, PicksTheLanguageTheWaySystemDoes)
{
    auto module = [](std::vector<std::uint16_t> languages) {
        std::vector<fixture::Resource> resources;
        for (const std::uint16_t language : languages)
            resources.push_back({.language = language, .data = fixture::versionBlock32({language, 0, 0, 0})});
        return fixture::buildPe({.resources = resources}).bytes;
    };
    const struct {
        std::vector<std::uint16_t> languages;
        std::uint16_t user;
        const char* picked;
    } cases[] = {
        {{0x0407, 0x0000, 0x0409}, 0x0407, "0.0.0.0"}, // neutral first, even over the user's own
        {{0x0407, 0x0409, 0x040C}, 0x040C, "1036.0.0.0"},
        {{0x0407, 0x0409, 0x040C}, 0x0411, "1033.0.0.0"},
        {{0x0407, 0x040C}, 0x0411, "1031.0.0.0"}, // the first entry
        {{0x0407}, 0x0409, "1031.0.0.0"}, // a second language only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked);
        EXPECT_EQ(versionOf(module(c.languages), c.user), c.picked);
    }
}

TEST(VersionReader, ReadsTheRootValueWithoutInsistingOnItsForm)
{
    Bytes unsigned_ = fixture::versionBlock32({7, 8, 9, 10});
    put32(unsigned_, 40, 0); // the signature
    EXPECT_EQ(versionOf(fixture::pe32(unsigned_)), "7.8.9.10");
    EXPECT_EQ(versionOf(fixture::pe32(fixture::versionBlock({.file = {7, 8, 9, 10}, .key = "VERSION"}))), "7.8.9.10");
    EXPECT_EQ(versionOf(fixture::pe32(fixture::versionBlock({.file = {7, 8, 9, 10}, .type = 1}))), "7.8.9.10");
}

TEST(VersionReader, NeedsAFixedFileInformationLongEnoughForTheFileVersion)
{
    const struct {
        std::uint16_t valueLength;
        const char* result;
    } cases[] = {
        {0, "none: no fixed file information"},
        {15, "none: no fixed file information"},
        {16, "1.2.3.4"},
        {52, "1.2.3.4"},
    };
    for (const bool sixteenBit : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.valueLength);
            const Bytes block = fixture::versionBlock({.file = {1, 2, 3, 4}, .sixteenBit = sixteenBit, .valueLength = c.valueLength});
            EXPECT_EQ(versionOf(fixture::pe32(block)), c.result);
        }
    }
}

// The value must lie inside the resource's data: at the edge it is read, one byte short it is not.
TEST(VersionReader, NeverReadsTheValueFromBeyondTheResource)
{
    for (const bool sixteenBit : {false, true}) {
        const Bytes block = fixture::versionBlock({.file = {1, 2, 3, 4}, .sixteenBit = sixteenBit});
        const std::uint32_t valueEnd = sixteenBit ? 20 + 52 : 40 + 52;
        for (const std::uint32_t size : {valueEnd, valueEnd - 1}) {
            auto image = fixture::buildPe({.resources = {{.data = block}}});
            const std::size_t dataEntry = image.resourceDirectory + 3 * 24; // after three one-entry directories
            put32(image.bytes, dataEntry + 4, size);
            EXPECT_EQ(versionOf(image.bytes), size == valueEnd ? "1.2.3.4" : "none: fixed file information outside the version block");
        }
    }
}

TEST(VersionReader, BrokenPeImages)
{
    const Bytes block = fixture::versionBlock32({1, 2, 3, 4});
    const auto good = fixture::buildPe({.resources = {{.data = block}}});
    const std::size_t typeEntry = good.resourceDirectory + 16;
    const std::size_t dataEntry = good.resourceDirectory + 3 * 24;
    const struct {
        const char* name;
        std::function<void(Bytes&)> breakIt;
        const char* reason;
    } cases[] = {
        {"truncated in the file header", [&](Bytes& b) { b.resize(good.peHeader + 10); }, "truncated PE header"},
        {"truncated in the optional header", [&](Bytes& b) { b.resize(good.optionalHeader + 80); },
         "truncated PE optional header"},
        {"section table past the end", [&](Bytes& b) { put16(b, good.peHeader + 20, 0xF000); },
         "resource directory outside the file"},
        {"many sections past the end",
         [&](Bytes& b) { put16(b, good.peHeader + 6, 0xFFFF); put32(b, good.optionalHeader + 96 + 16, 0x50000); },
         "resource directory outside the file"},
        {"unknown optional header", [&](Bytes& b) { put16(b, good.optionalHeader, 0x107); }, "unknown PE optional header"},
        {"resource directory that points to itself", [&](Bytes& b) { put32(b, typeEntry + 4, 0x80000000); },
         "no version resource"},
        {"name directory that points back to the root", [&](Bytes& b) { put32(b, good.resourceDirectory + 40 + 4, 0x80000000); },
         "malformed resource directory"},
        {"entry count beyond the section", [&](Bytes& b) { put16(b, good.resourceDirectory + 14, 0xFFFF); },
         "resource directory outside its section"},
        {"data entry pointing outside", [&](Bytes& b) { put32(b, dataEntry, 0x7FFFFFF0); }, "version resource outside the file"},
        {"resource size of 4 GiB", [&](Bytes& b) { put32(b, dataEntry + 4, 0xFFFFFFFF); }, "version resource outside the file"},
        {"key without its end", [&](Bytes& b) { put32(b, dataEntry + 4, 20); }, "version block key not terminated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good.bytes;
        c.breakIt(bytes);
        const auto found = lookup(bytes);
        EXPECT_FALSE(found);
        EXPECT_EQ(found.reason, c.reason);
    }
}

TEST(VersionReader, BrokenNeAndLeImages)
{
    const Bytes block = fixture::versionBlock16({1, 2, 3, 4});
    const auto neImage = fixture::buildNe({{.data = block}});
    const auto leImage = fixture::buildLe(block);
    const struct {
        const char* name;
        Bytes base;
        std::function<void(Bytes&)> breakIt;
        const char* reason;
    } cases[] = {
        {"NE table past the end", neImage.bytes, [&](Bytes& b) { put16(b, neImage.neHeader + 0x24, 0xFF00); },
         "resource table outside the file"},
        {"NE count past the end", neImage.bytes,
         [&](Bytes& b) { put16(b, neImage.resourceTable + 4, 0x3000); put16(b, neImage.resourceTable + 2, 0x800E); },
         "resource table outside the file"},
        {"NE resource past the end", neImage.bytes, [&](Bytes& b) { put16(b, neImage.resourceTable + 10, 0xFFFF); },
         "version resource outside the file"},
        {"NE shift too large", neImage.bytes, [&](Bytes& b) { put16(b, neImage.resourceTable, 40); }, "bad resource alignment"},
        {"LE header truncated", leImage.bytes, [&](Bytes& b) { b.resize(leImage.leHeader + 0xB0); }, "truncated LE header"},
        {"LE resource past the end", leImage.bytes, [&](Bytes& b) { put32(b, leImage.leHeader + 0xBC, 0x10000); },
         "version resource outside the file"},
        {"LE record longer than the resource", leImage.bytes,
         [&](Bytes& b) { put32(b, leImage.resourceRecord + 8, 0xFFFFFFFF); }, "version resource longer than its record"},
        {"LE record of another type", leImage.bytes, [&](Bytes& b) { put16(b, leImage.resourceRecord + 1, 6); },
         "no version resource"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.base;
        c.breakIt(bytes);
        const auto found = lookup(bytes);
        EXPECT_FALSE(found);
        EXPECT_EQ(found.reason, c.reason);
    }
}

// Cut short anywhere, a module yields its own version or none, never another one.
TEST(VersionReader, TruncatedModulesNeverYieldAWrongVersion)
{
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        const Bytes whole = format.build({1, 2, 3, 4});
        for (std::size_t size = 0; size < whole.size(); ++size) {
            const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            const auto found = lookup(part);
            if (found) {
                ASSERT_EQ(formatVersion(*found), "1.2.3.4") << size;
            }
        }
    }
}

TEST(VersionReader, ReadsFilesFromDisk)
{
    fixture::TempFolder folder;
    const auto module = folder.write("Setup.EXE", fixture::pe32(fixture::versionBlock32({4, 0, 1500, 1})));
    const auto found = readFileVersion(module, 0x0409);
    ASSERT_TRUE(found);
    EXPECT_EQ(formatVersion(*found), "4.0.1500.1");
    EXPECT_EQ(readFileVersion(folder.path() + "/missing.dll", 0x0409).reason, "cannot open");
    EXPECT_EQ(readFileVersion(folder.path(), 0x0409).reason, "not a regular file");
    const std::string fifo = folder.path() + "/pipe.dll";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(readFileVersion(fifo, 0x0409).reason, "not a regular file"); // and does not block
}

} // namespace
} // namespace tandrel
