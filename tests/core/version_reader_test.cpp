/*
 * Checks that the version reader finds the file version in PE, NE and LE modules, or names the
 * right reason when it finds none. Modules are built in memory by the fixture builders, which also
 * return the offsets of fields, so a test can patch one field and expect an exact outcome. The
 * bytes reach the reader through a MemorySource, through a ClaimingSource that fakes large or
 * shrinking files and counts reads, or through a file on disk. Outcomes are compared as text,
 * either the four numbers or "none: " and the reason. Field offsets belong to the image they came
 * from and must not be used on another.
 */
#include "core/version/module_bytes.h"
#include "core/version/version_reader.h"
#include "support/module_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

#include <sys/stat.h>

namespace tandrel {
namespace {

using fixture::Bytes;
using fixture::put16;
using fixture::put32;

// The source lives just for this call, so what comes back, the reason included, must not point
// into it.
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

// Claims size bytes and holds only the pieces placed in it: the rest reads as zeros,
// as the holes of a sparse file do, and nothing reads from readableUpTo on, as when
// a file shrinks after its size was taken. Counts the bytes it hands out.
class ClaimingSource : public ByteSource {
public:
    explicit ClaimingSource(std::uint64_t size) : size_(size) {}
    // Keeps its own copy of the bytes, at an absolute offset. Where pieces overlap, the one placed
    // last wins, because readAt copies them in order.
    void place(std::uint64_t at, const Bytes& bytes) { pieces_.push_back({at, bytes}); }

    // The default leaves size_ as the end of what can be read. A lower value makes reads stop
    // early while size() goes on reporting the full length.
    std::uint64_t readableUpTo = UINT64_MAX;
    // The counters are mutable because the reader sees the source through const methods.
    mutable std::uint64_t bytesRead = 0;
    mutable int reads = 0;
    mutable int sizeAsked = 0;

    std::uint64_t size() const override
    {
        ++sizeAsked;
        return size_;
    }
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t n) const override
    {
        const std::uint64_t end = std::min(size_, readableUpTo);
        // Must come before the subtraction below, which would wrap for an offset past the end.
        // Such a read is not counted, so a probe at the end of the file leaves reads and bytesRead
        // as they were.
        if (offset >= end)
            return 0;
        // Compared in 64 bits, so that the distance to the end of a file of several gigabytes is
        // not cut down where size_t is 32 bits wide.
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(n, end - offset));
        auto* out = static_cast<std::uint8_t*>(buffer);
        // The gaps between pieces must read as zeros, whatever the caller's buffer held before, so
        // the zeros go in first and the pieces over them.
        std::fill(out, out + count, 0);
        for (const auto& [at, bytes] : pieces_) {
            // Copies just the overlap of piece and read. For a piece of 10 bytes at 100 and a read
            // of 8 at 96, from is 100 and to is 104, so out[4] to out[7] get the piece's first
            // four bytes. Without an overlap, from is not below to and the loop does nothing.
            const std::uint64_t from = std::max(at, offset);
            const std::uint64_t to = std::min(at + bytes.size(), offset + count);
            for (std::uint64_t i = from; i < to; ++i)
                out[i - offset] = bytes[i - at];
        }
        bytesRead += count;
        ++reads;
        return count;
    }

private:
    std::uint64_t size_;
    std::vector<std::pair<std::uint64_t, Bytes>> pieces_;
};

// Takes the caller's own source, so that its counters can be checked after the read.
std::string versionOf(const ByteSource& source)
{
    const auto found = readModuleVersion(source, 0x0409);
    return found ? formatVersion(*found) : "none: " + std::string(found.reason);
}

struct Format {
    const char* name;
    std::function<Bytes(const FileVersion&)> build;
};

// File format and block width are crossed on purpose: a PE also carries a 16-bit block and an LE a
// 32-bit one, so the width cannot be deduced from the kind of file. The truncation test runs over
// the same table.
const Format formats[] = {
    {"PE32", [](const FileVersion& v) { return fixture::pe32(fixture::versionBlock32(v)); }},
    {"PE32+", [](const FileVersion& v) { return fixture::pe32Plus(fixture::versionBlock32(v)); }},
    {"PE32 with a 16-bit block",
     [](const FileVersion& v) { return fixture::pe32(fixture::versionBlock16(v)); }},
    {"NE", [](const FileVersion& v) { return fixture::ne(fixture::versionBlock16(v)); }},
    {"LE", [](const FileVersion& v) { return fixture::le(fixture::versionBlock16(v)); }},
    {"LE with a 32-bit block", [](const FileVersion& v) { return fixture::le(fixture::versionBlock32(v)); }},
};

TEST(VersionReader, ReadsTheFileVersionOfEveryFormat)
{
    // 65535 is the most that 16 bits hold and shows a part that is cut or sign-extended. The cases
    // with differing parts, such as 10.20.300.4000, show parts that are swapped.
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
    // The two versions differ, so a reader that took the product version would answer 6.0.0.1.
    // Each block width is tried in a PE and in an NE.
    for (const bool sixteenBit : {false, true}) {
        const Bytes block = fixture::versionBlock(
            {.file = {5, 1, 2600, 0}, .product = FileVersion{6, 0, 0, 1}, .sixteenBit = sixteenBit});
        EXPECT_EQ(versionOf(fixture::pe32(block)), "5.1.2600.0");
        EXPECT_EQ(versionOf(fixture::ne(block)), "5.1.2600.0");
    }
}

TEST(VersionReader, FilesWithoutAVersion)
{
    // The literal is split because a hex escape takes in all the hex digits that follow, and the E
    // of ELF is one.
    const std::string elf = "\x7f"
                            "ELF\x02\x01\x01";
    // The offset stored at 0x3C leads to 0x100, inside the 0x200 bytes, so the signature there can
    // be read and is found to be zeros. In "MZ alone" the field at 0x3C is itself absent.
    Bytes dosProgram(0x200, 0);
    dosProgram[0] = 'M';
    dosProgram[1] = 'Z';
    put32(dosProgram, 0x3C, 0x100); // zeros there: no new-style header
    // A resource given nothing but data is found as the version resource, so it is the changed
    // type or id that makes a case miss. The LX module holds a good version block and is refused
    // all the same, with a reason of its own.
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
        {"PE with other resources",
         fixture::buildPe({.resources = {{.type = 3, .data = Bytes(40, 1)}}}).bytes, "no version resource"},
        {"version resource with id 2 only",
         fixture::buildPe({.resources = {{.id = 2, .data = fixture::versionBlock32({1, 2, 3, 4})}}}).bytes,
         "no version resource"},
        {"NE without resources", fixture::buildNe({}).bytes, "no version resource"},
        {"NE with other resources", fixture::buildNe({{.type = 14, .data = Bytes(20, 1)}}).bytes,
         "no version resource"},
        {"LE without resource", fixture::le({}), "no version resource"},
        {"OS/2 LX", fixture::buildLe(fixture::versionBlock16({1, 2, 3, 4}), true).bytes, "OS/2 module"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = lookup(c.bytes);
        EXPECT_FALSE(found);
        // Checked apart from the result, since an input refused for the wrong reason would
        // otherwise pass.
        EXPECT_EQ(found.reason, c.reason);
    }
}

TEST(VersionReader, PicksTheLanguageTheWaySystemDoes)
{
    // Each version's first number is its language id, so the text tells which entry was picked:
    // 0x0407 gives 1031, 0x0409 gives 1033 and 0x040C gives 1036.
    auto module = [](std::vector<std::uint16_t> languages) {
        std::vector<fixture::Resource> resources;
        for (const std::uint16_t language : languages)
            resources.push_back({.language = language, .data = fixture::versionBlock32({language, 0, 0, 0})});
        return fixture::buildPe({.resources = resources}).bytes;
    };
    // The order asked for is neutral, then the user's language, then 0x0409, then the first entry.
    // With user 0x0411, which no case contains, the third case falls to 0x0409 and the fourth,
    // which lacks that too, to the first entry, 0x0407.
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
    // Clears the signature at the start of the fixed information. The offset is computed from
    // default options, so it fits just a block built with the default key and width.
    put32(unsigned_, fixture::fixedInfoOffset({}) + fixture::fixedInfoSignature, 0);
    EXPECT_EQ(versionOf(fixture::pe32(unsigned_)), "7.8.9.10");
    EXPECT_EQ(versionOf(fixture::pe32(fixture::versionBlock({.file = {7, 8, 9, 10}, .key = "VERSION"}))),
              "7.8.9.10");
    EXPECT_EQ(versionOf(fixture::pe32(fixture::versionBlock({.file = {7, 8, 9, 10}, .type = 1}))),
              "7.8.9.10");
}

TEST(VersionReader, NeedsAFixedFileInformationLongEnoughForTheFileVersion)
{
    // The file version ends 16 bytes into the value, after the signature, the structure version
    // and its own two 32-bit halves. A length of 15 cuts its last byte, and 52 is the full
    // structure.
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
            const Bytes block = fixture::versionBlock(
                {.file = {1, 2, 3, 4}, .sixteenBit = sixteenBit, .valueLength = c.valueLength});
            EXPECT_EQ(versionOf(fixture::pe32(block)), c.result);
        }
    }
}

// Named entries come first in a directory; the walk must step over them to the ids,
// however many there are, and never take one of them for the id it looks for.
TEST(VersionReader, SkipsNamedEntriesToFindTheIds)
{
    const Bytes wanted = fixture::versionBlock32({1, 2, 3, 4});
    const Bytes other = fixture::versionBlock32({9, 9, 9, 9});
    auto named = [&](const char* name) { return fixture::Resource{.data = other, .name = name}; };
    const struct {
        const char* name;
        std::vector<fixture::Resource> resources;
        const char* result;
    } cases[] = {
        {"one named version resource before id 1", {named("VERSION"), {.data = wanted}}, "1.2.3.4"},
        {"three named ones", {named("A"), named("B"), named("C"), {.data = wanted}}, "1.2.3.4"},
        {"named ones beside id 2 and id 1",
         {named("A"), {.id = 2, .data = other}, {.data = wanted}},
         "1.2.3.4"},
        {"named ones only", {named("A"), named("VS_VERSION_INFO")}, "none: no version resource"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(versionOf(fixture::buildPe({.resources = c.resources}).bytes), c.result);
    }
}

// An RVA below SizeOfHeaders that no section claims lies in the headers, which are
// mapped as they lie in the file; one at SizeOfHeaders lies nowhere.
TEST(VersionReader, ReadsAResourceWhoseRvaLiesInTheHeaders)
{
    const Bytes block = fixture::versionBlock32({1, 2, 3, 4});
    const auto image = fixture::buildPe({.resources = {{.data = block}}, .headersRoom = 0x200});
    // The builder returns where the SizeOfHeaders field lies, not its value, so the value is read
    // out of the image.
    const std::uint32_t headersEnd = fixture::get32(image.bytes, image.sizeOfHeaders);
    // Offset 12 of a section header is its virtual address. Without a gap before the first
    // section, the last case's RVA would fall into that section and not nowhere.
    ASSERT_LT(headersEnd, fixture::get32(image.bytes, image.sectionTable + 12)); // below the first section
    const struct {
        std::uint32_t rva;
        const char* result;
    } cases[] = {
        {headersEnd - 0x200, "1.2.3.4"},
        {headersEnd - 1, "1.2.3.4"}, // starts in the headers, runs on in the file
        {headersEnd, "none: version resource outside the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rva);
        Bytes b = image.bytes;
        std::copy(block.begin(), block.end(), b.begin() + static_cast<std::ptrdiff_t>(c.rva));
        put32(b, image.dataEntry, c.rva);
        EXPECT_EQ(versionOf(b), c.result);
    }
}

// The value must lie inside the resource's data: at the edge it is read, one byte short it is not.
TEST(VersionReader, NeverReadsTheValueFromBeyondTheResource)
{
    for (const bool sixteenBit : {false, true}) {
        const fixture::BlockOptions options{.file = {1, 2, 3, 4}, .sixteenBit = sixteenBit};
        const Bytes block = fixture::versionBlock(options);
        const auto valueEnd =
            static_cast<std::uint32_t>(fixture::fixedInfoOffset(options) + fixture::fixedInfoSize);
        for (const std::uint32_t size : {valueEnd, valueEnd - 1}) {
            auto image = fixture::buildPe({.resources = {{.data = block}}});
            // Just the size in the data entry changes. The value's bytes stay in the file, so
            // nothing but the check against the resource's size can refuse them.
            put32(image.bytes, image.dataEntrySizeField, size);
            EXPECT_EQ(versionOf(image.bytes),
                      size == valueEnd ? "1.2.3.4"
                                       : "none: fixed file information outside the version block");
        }
    }
}

TEST(VersionReader, BrokenPeImages)
{
    const Bytes block = fixture::versionBlock32({1, 2, 3, 4});
    // A target with the top bit set is a subdirectory, so 0x80000000 is the root again. As a
    // type's target, the root is searched for id 1 and has just the version type, 16: no version
    // resource. As a name's target, the root is taken for the language list, and its entry leads
    // to a directory where data is due: malformed.
    const auto good = fixture::buildPe({.resources = {{.data = block}}});
    // Entries are an id, then a target; a data entry is an RVA, then a size.
    const struct {
        const char* name;
        // Each function gets a copy of the good image and takes its offsets from good. Cutting at
        // a field's offset removes that field and all behind it. A size of 20 leaves the block's
        // 6-byte header and 7 two-byte characters of the key, so no terminator is reached.
        std::function<void(Bytes&)> breakIt;
        const char* reason;
    } cases[] = {
        {"truncated in the file header", [&](Bytes& b) { b.resize(good.sizeOfOptionalHeader); },
         "truncated PE header"},
        {"truncated in the data directories", [&](Bytes& b) { b.resize(good.resourceDataDirectory); },
         "truncated PE optional header"},
        {"section table past the end", [&](Bytes& b) { put16(b, good.sizeOfOptionalHeader, 0xF000); },
         "resource directory outside the file"},
        {"many sections past the end",
         [&](Bytes& b) {
             // At 40 bytes a header, 65535 sections would take 2,621,400 bytes, far more than the
             // file has, so the search has to end at the end of the file.
             put16(b, good.numberOfSections, 0xFFFF);
             // The directory's RVA has to move as well: the real section headers still stand at
             // the start of the table and would claim the old one.
             put32(b, good.resourceDataDirectory, 0x50000);
         },
         "resource directory outside the file"},
        {"unknown optional header", [&](Bytes& b) { put16(b, good.optionalHeader, 0x107); },
         "unknown PE optional header"},
        {"type entry that points back to the root",
         [&](Bytes& b) { put32(b, good.typeEntryTarget, 0x80000000); }, "no version resource"},
        {"name entry that points back to the root",
         [&](Bytes& b) { put32(b, good.nameEntryTarget, 0x80000000); }, "malformed resource directory"},
        {"type entry that holds data", [&](Bytes& b) { put32(b, good.typeEntryTarget, 0x10); },
         "malformed resource directory"},
        {"name entry that holds data", [&](Bytes& b) { put32(b, good.nameEntryTarget, 0x10); },
         "malformed resource directory"},
        {"entry count beyond the section", [&](Bytes& b) { put16(b, good.rootIdEntryCount, 0xFFFF); },
         "resource directory outside its section"},
        {"data entry beyond the section", [&](Bytes& b) { put32(b, good.languageEntryTarget, 0x7FFFFFF0); },
         "resource data entry outside its section"},
        {"file cut before the data entry's size", [&](Bytes& b) { b.resize(good.dataEntrySizeField); },
         "resource data entry outside the file"},
        {"data pointing outside", [&](Bytes& b) { put32(b, good.dataEntry, 0x7FFFFFF0); },
         "version resource outside the file"},
        {"resource size of 4 GiB", [&](Bytes& b) { put32(b, good.dataEntrySizeField, 0xFFFFFFFF); },
         "version resource outside the file"},
        {"resource of three bytes", [&](Bytes& b) { put32(b, good.dataEntrySizeField, 3); },
         "version block too short"},
        {"key without its end", [&](Bytes& b) { put32(b, good.dataEntrySizeField, 20); },
         "version block key not terminated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that one case's damage does not reach the next.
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
        // The LE record's own header takes 12 bytes, so a resource length of 11 is one byte short
        // of it. A record size of 0xFFFFFFFF plus those 12 would wrap to 11 in 32 bits and seem to
        // fit, so the reader's comparison must not wrap.
        std::function<void(Bytes&)> breakIt;
        const char* reason;
    } cases[] = {
        {"NE header truncated", neImage.bytes, [&](Bytes& b) { b.resize(neImage.resourceTableField + 1); },
         "truncated NE header"},
        {"NE table past the end", neImage.bytes,
         [&](Bytes& b) { put16(b, neImage.resourceTableField, 0xFF00); }, "resource table outside the file"},
        {"NE count past the end, under another type", neImage.bytes,
         [&](Bytes& b) {
             // The top bit marks a numeric type, here 14 in place of the version type. The reader
             // then has to step over the list, and 0x3000 entries of 12 bytes are 147,456 bytes,
             // which leads past the end of the file.
             put16(b, neImage.versionTypeInfo, 0x800E);
             put16(b, neImage.versionTypeCount, 0x3000);
         },
         "resource table outside the file"},
        {"NE resource past the end", neImage.bytes,
         [&](Bytes& b) { put16(b, neImage.versionNameOffset, 0xFFFF); }, "version resource outside the file"},
        {"NE resource of length 0", neImage.bytes, [&](Bytes& b) { put16(b, neImage.versionNameLength, 0); },
         "empty version resource"},
        {"LE header truncated", leImage.bytes, [&](Bytes& b) { b.resize(leImage.winResOffset + 2); },
         "truncated LE header"},
        {"LE resource past the end", leImage.bytes,
         [&](Bytes& b) { put32(b, leImage.winResLength, 0x10000); }, "version resource outside the file"},
        {"LE length shorter than the record", leImage.bytes,
         [&](Bytes& b) { put32(b, leImage.winResLength, 11); }, "version resource shorter than its record"},
        {"LE record longer than the resource", leImage.bytes,
         [&](Bytes& b) { put32(b, leImage.recordSize, 0xFFFFFFFF); },
         "version resource longer than its record"},
        {"LE record of size 0", leImage.bytes, [&](Bytes& b) { put32(b, leImage.recordSize, 0); },
         "empty version resource"},
        {"LE record of another type", leImage.bytes, [&](Bytes& b) { put16(b, leImage.recordType, 6); },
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

// Each limit in pairs: at the limit the version is read, one past it it is not.
TEST(VersionReader, LimitsHoldUpToTheirEdge)
{
    const Bytes block32 = fixture::versionBlock32({1, 2, 3, 4});
    const Bytes block16 = fixture::versionBlock16({1, 2, 3, 4});
    const auto pe = fixture::buildPe({.resources = {{.data = block32}}});
    const auto le = fixture::buildLe(block16);

    auto dataDirectories = [&](std::uint32_t count) {
        Bytes b = pe.bytes;
        // The resource directory is the third data directory, so a count of 2 excludes it although
        // its bytes are still in place.
        put32(b, pe.numberOfRvaAndSizes, count);
        return b;
    };
    // The LE resource gets four bytes of room after the block; the record may claim them all.
    auto leRecord = [&](std::uint32_t size) {
        Bytes b = le.bytes;
        // With the length raised by 4, a record of the block's size plus 4 fills the resource
        // exactly, and plus 5 is one byte too many.
        put32(b, le.winResLength, fixture::get32(le.bytes, le.winResLength) + 4);
        put32(b, le.recordSize, size);
        return b;
    };
    // A copy of the data entry moved to end at the resource section's end, or one byte past;
    // the section is made to end 0x100 bytes before the file does.
    auto dataEntryEndingAt = [&](std::size_t pastSectionEnd) {
        Bytes b = pe.bytes;
        // Holds because the resource section is the last thing in the file, so its length is what
        // follows the start of the directory.
        const std::size_t sectionSize = b.size() - pe.resourceDirectory;
        b.resize(b.size() + 0x200, 0);
        put32(b, pe.resourceSizeOfRawData, static_cast<std::uint32_t>(sectionSize + 0x100));
        // The data entry is 16 bytes long. With a sectionSize of 0x200 the section grows to 0x300
        // and the entry goes to 0x2F0, ending at 0x300, or to 0x2F1, ending at 0x301. The file
        // runs on to 0x400, so the second is refused by the section's bound and not by the file's.
        const std::size_t moved = sectionSize + 0x100 - 16 + pastSectionEnd;
        std::copy_n(pe.bytes.begin() + static_cast<std::ptrdiff_t>(pe.dataEntry), 16,
                    b.begin() + static_cast<std::ptrdiff_t>(pe.resourceDirectory + moved));
        // Targets count from the start of the resource directory, as moved does. The copied entry
        // still holds the old RVA, so the block is found where it was.
        put32(b, pe.languageEntryTarget, static_cast<std::uint32_t>(moved));
        return b;
    };
    const struct {
        const char* name;
        Bytes bytes;
        const char* result;
    } cases[] = {
        {"three data directories", dataDirectories(3), "1.2.3.4"},
        {"two data directories", dataDirectories(2), "none: no resource directory"},
        {"LE record as long as its resource", leRecord(static_cast<std::uint32_t>(block16.size() + 4)),
         "1.2.3.4"},
        {"LE record one byte longer", leRecord(static_cast<std::uint32_t>(block16.size() + 5)),
         "none: version resource longer than its record"},
        {"PE data entry ending at the section's end", dataEntryEndingAt(0), "1.2.3.4"},
        {"PE data entry one byte past it", dataEntryEndingAt(1),
         "none: resource data entry outside its section"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(versionOf(c.bytes), c.result);
    }
}

// With a shift of 31 a resource can only start at 0 or 2 GiB, so the module is a sparse one.
TEST(VersionReader, NeAlignmentShiftsUpTo31)
{
    const Bytes block = fixture::versionBlock16({1, 2, 3, 4});
    const auto image = fixture::buildNe({{.data = block}});
    for (const std::uint16_t shift : {std::uint16_t{31}, std::uint16_t{32}}) {
        SCOPED_TRACE(shift);
        Bytes head = image.bytes;
        put16(head, image.resourceTable, shift);
        // NE offsets and lengths are scaled by the shift, so 1 << 31 is 2 GiB for both. The
        // claimed length thus runs far past the source, which ends with the block, and the version
        // is expected all the same. A shift of 32 has to be refused, as C++ leaves it undefined
        // for a 32-bit value.
        put16(head, image.versionNameOffset, 1); // 2 GiB
        put16(head, image.versionNameLength, 1);
        ClaimingSource source((std::uint64_t{1} << 31) + block.size());
        source.place(0, head);
        source.place(std::uint64_t{1} << 31, block);
        EXPECT_EQ(versionOf(source), shift == 31 ? "1.2.3.4" : "none: bad resource alignment");
    }
}

// The value's four-byte boundary counts from the block's start, wherever the block lies in the file.
TEST(VersionReader, AlignsTheValueWithinTheBlockNotTheFile)
{
    for (const bool sixteenBit : {false, true}) {
        const Bytes block = fixture::versionBlock({.file = {1, 2, 3, 4}, .sixteenBit = sixteenBit});
        const auto image = fixture::buildPe({.resources = {{.data = block}}});
        const std::uint32_t rva = fixture::get32(image.bytes, image.dataEntry);
        // Turns the block's RVA into its file offset: its distance from the section's RVA, added
        // to where the section starts in the file.
        const std::size_t at = image.resourceDirectory + (rva - image.resourceRva);
        for (const std::uint32_t shift : {1u, 2u, 3u}) {
            SCOPED_TRACE(shift);
            Bytes b = image.bytes;
            // Writes up to three bytes past the block's old end, so the image must have that much
            // room behind it.
            std::copy_n(block.begin(), block.size(), b.begin() + static_cast<std::ptrdiff_t>(at + shift));
            put32(b, image.dataEntry, rva + shift);
            // Guards the test itself: at a file offset divisible by four, aligning by the file and
            // aligning by the block would agree.
            ASSERT_NE((at + shift) % 4, 0u);
            EXPECT_EQ(versionOf(b), "1.2.3.4");
        }
    }
}

// A file that shrinks after its size was taken: the record is still there, the block is not,
// and the reads, not the size, tell where the file ends.
TEST(VersionReader, ShortReadsLeaveTheVersionUnread)
{
    const auto image = fixture::buildLe(fixture::versionBlock16({1, 2, 3, 4}));
    ClaimingSource source(image.bytes.size());
    source.place(0, image.bytes);
    // Reads stop right where the block begins, while size() still reports the whole image.
    source.readableUpTo = image.block;
    EXPECT_EQ(versionOf(source), "none: version resource outside the file");
}

// Cut short anywhere, a module yields its own version or none, never another one.
TEST(VersionReader, TruncatedModulesNeverYieldAWrongVersion)
{
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        const Bytes whole = format.build({1, 2, 3, 4});
        for (std::size_t size = 0; size < whole.size(); ++size) {
            const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            // Finding a version is allowed here, because a cut behind the value may leave all that
            // the reader needs.
            const auto found = lookup(part);
            if (found) {
                ASSERT_EQ(formatVersion(*found), "1.2.3.4") << size;
            }
        }
    }
}

// A version block's length is 16 bits, so a resource that claims gigabytes in a sparse
// file costs no more than 64 KiB of reading and of memory.
TEST(VersionReader, ReadsNoMoreThanABlockCanHoldWhateverTheResourceClaims)
{
    constexpr std::uint64_t fiveGb = 5'000'000'000;
    const Bytes block = fixture::versionBlock16({1, 2, 3, 4});
    auto le = fixture::buildLe(block);
    // The length exceeds the record size by 12, the record's own header, so the record fills the
    // resource exactly. Both claims end below five billion bytes, so no range check can turn them
    // down and the reader's own cap has to hold.
    put32(le.bytes, le.winResLength, 0xFFFFFFEC);
    put32(le.bytes, le.recordSize, 0xFFFFFFE0);
    auto pe = fixture::buildPe({.resources = {{.data = block}}});
    put32(pe.bytes, pe.dataEntrySizeField, 0xFFFFFF00);
    for (const Bytes* bytes : {&le.bytes, &pe.bytes}) {
        ClaimingSource source(fiveGb);
        source.place(0, *bytes);
        EXPECT_EQ(versionOf(source), "1.2.3.4");
        // Leaves 32 KiB above the 64 KiB a block can take, for the reads that walk the headers and
        // tables.
        EXPECT_LE(source.bytesRead, 96u * 1024);
    }

    test::TempFolder folder;
    const auto path = folder.write("sparse.vxd", le.bytes);
    // Extends the file with zeros, which takes up little disk space where the file system supports
    // holes. This repeats the LE case through real file access, with a size beyond 32 bits.
    std::filesystem::resize_file(path, fiveGb);
    const auto found = readFileVersion(path, 0x0409);
    ASSERT_TRUE(found) << found.reason;
    EXPECT_EQ(formatVersion(*found), "1.2.3.4");
}

// A module's own reads tell where it ends, so that a version found costs no question of the
// file's size: the first 4 KiB, and one read more where the resource lies past them.
TEST(VersionReader, AVersionFoundCostsItsReadsAndNothingMore)
{
    const Bytes block = fixture::versionBlock32({1, 2, 3, 4});
    // The smaller code section keeps the resource near the start of the file; 0x8000 bytes of code
    // push it past the first 4 KiB.
    for (const std::uint32_t codeSize : {0x200u, 0x8000u}) {
        SCOPED_TRACE(codeSize);
        const auto image = fixture::buildPe({.resources = {{.data = block}}, .codeSize = codeSize});
        ClaimingSource source(image.bytes.size());
        source.place(0, image.bytes);
        EXPECT_EQ(versionOf(source), "1.2.3.4");
        EXPECT_EQ(source.sizeAsked, 0);
        // An image that fits in the head is done in one read.
        EXPECT_EQ(source.reads, image.bytes.size() <= ModuleBytes::headSize ? 1 : 2);
    }
}

// The file's end is learnt from the reads, so every range check must come out as the size would
// have it: wherever the range lies, in whatever order the checks come.
TEST(VersionReader, RangesLieInTheFileAsItsSizeSays)
{
    constexpr std::uint64_t size = 10000;
    // An empty range is inside at the very end, 10000, but not beyond it, at 20000. 5904 + 4096
    // ends exactly at the size, while 8190 + 4096 starts inside and ends at 12286. The two cases
    // with UINT64_MAX would wrap to 0 if offset and length were simply added.
    const struct {
        std::uint64_t at, n;
        bool inside;
    } cases[] = {
        {0, 4096, true},     {4096, 1, true},     {9999, 1, true},        {size, 0, true},
        {size, 1, false},    {9000, 1001, false}, {20000, 0, false},      {20000, 4096, false},
        {5000, 5000, true},  {5000, 5001, false}, {UINT64_MAX, 1, false}, {1, UINT64_MAX, false},
        {8190, 4096, false}, {5904, 4096, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + "+" + std::to_string(c.n));
        ClaimingSource source(size);
        // A new reader for each case, so that each check starts with nothing learnt about the
        // file's end.
        ModuleBytes bytes(source);
        EXPECT_EQ(bytes.whole().contains(c.at, c.n), c.inside);
        EXPECT_EQ(bytes.whole().from(c.at).has_value(), c.at <= size);
        // Asked last, so that the checks above cannot lean on a size already known.
        EXPECT_EQ(bytes.size(), size);
    }
    // The same cases again on one shared reader, where what earlier checks learnt about the end
    // must not spoil later ones.
    ClaimingSource source(size);
    ModuleBytes bytes(source);
    for (const auto& c : cases)
        EXPECT_EQ(bytes.whole().contains(c.at, c.n), c.inside) << c.at << "+" << c.n;
}

TEST(VersionReader, ReadsFilesFromDisk)
{
    test::TempFolder folder;
    const auto module = folder.write("Setup.EXE", fixture::pe32(fixture::versionBlock32({4, 0, 1500, 1})));
    const auto found = readFileVersion(module, 0x0409);
    ASSERT_TRUE(found);
    EXPECT_EQ(formatVersion(*found), "4.0.1500.1");
    EXPECT_EQ(readFileVersion(folder.path() + "/missing.dll", 0x0409).reason, "cannot open");
    EXPECT_EQ(readFileVersion(folder.path(), 0x0409).reason, "not a regular file");
#ifndef _WIN32
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a reader
    // that simply opened the path would hang the test.
    const std::string fifo = folder.path() + "/pipe.dll";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(readFileVersion(fifo, 0x0409).reason, "not a regular file"); // and does not block
#endif
}

} // namespace
} // namespace tandrel
