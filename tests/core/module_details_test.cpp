/*
 * Builds small modules in memory, runs readModuleDetails over them and checks the format, machine,
 * fixed version information, time stamp, certificate and version strings that come back. The kind,
 * version, fixed and strings parts each carry a value or a reason for having none, so the tests
 * take away or damage one part and check that the others stand. Damage is done by patching bytes
 * at offsets the builder reports, which hold only for a block or module built from the same
 * options. String results are flattened into one line of text, so a row can expect either values
 * or a reason in the same way.
 */
#include "core/version/module_details.h"
#include "support/module_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace tandrel {
namespace {

using fixture::Bytes;
using fixture::put16;
using fixture::put32;

// Callers pass temporaries and use the result after those and the local source are gone, so the
// details must not point into the module's bytes.
ModuleDetails detailsOf(const Bytes& bytes, std::uint16_t userLanguage = 0x0409)
{
    MemorySource source(bytes.data(), bytes.size());
    return readModuleDetails(source, userLanguage);
}

// Joins the strings in the order of stringFields, not in the order of the module, as in
// "CompanyName=Tandrel|ProductName=x". When there are none it gives the reason after "none: ", so
// a test can tell a failed read from a table without known strings, which gives an empty text.
std::string stringsOf(const Bytes& module)
{
    const auto details = detailsOf(module);
    if (!details.strings)
        return "none: " + std::string(details.strings.reason);
    std::string out;
    for (const auto& field : stringFields) {
        const std::string& value = (*details.strings).*field.member;
        // An empty string and a missing one both leave nothing here, so these tests cannot tell
        // the two apart.
        if (!value.empty())
            out += std::string(out.empty() ? "" : "|") + field.name + "=" + value;
    }
    return out;
}

const fixture::Strings allStrings = {
    {"CompanyName", "Tandrel Test"}, {"FileDescription", "Test module"}, {"FileVersion", "1.2.3.4"},
    {"ProductName", "Tandrel"},      {"ProductVersion", "1.2"},          {"OriginalFilename", "TEST.DLL"},
    {"InternalName", "test"},        {"LegalCopyright", "none"},
};

TEST(ModuleDetails, ReadsFormatMachineAndTheWholeFixedInfo)
{
    // File and product versions share no number, so a mix-up of the two shows. Of the flags, 0x2B
    // & 0x0F leaves 0x0B, which is 1 (debug), 2 (prerelease) and 8 (private build).
    const fixture::BlockOptions block{.file = {1, 2, 3, 4},
                                      .product = FileVersion{5, 6, 7, 8},
                                      .flags = 0x2B,
                                      .flagsMask = 0x0F,
                                      .fileOs = 0x00040004,
                                      .fileType = 2,
                                      .strings = allStrings};
    // The same block options go into every container, so all rows share the expectations on
    // versions, flags and file type, and only format and machine differ. A machine code without a
    // name comes out as four hex digits, as 0x01F0 does.
    const struct {
        const char* name;
        Bytes module;
        const char* format;
        const char* machine;
    } cases[] = {
        {"PE32", fixture::pe32(fixture::versionBlock(block)), "PE32", "i386"},
        {"PE32+", fixture::pe32Plus(fixture::versionBlock(block)), "PE32+", "AMD64"},
        {"ARM64",
         fixture::buildPe(
             {.pe32Plus = true, .machine = 0xAA64, .resources = {{.data = fixture::versionBlock(block)}}})
             .bytes,
         "PE32+", "ARM64"},
        {"ARM",
         fixture::buildPe({.machine = 0x01C4, .resources = {{.data = fixture::versionBlock(block)}}}).bytes,
         "PE32", "ARM"},
        {"other machine",
         fixture::buildPe({.machine = 0x01F0, .resources = {{.data = fixture::versionBlock(block)}}}).bytes,
         "PE32", "0x01F0"},
        {"NE", fixture::ne(fixture::versionBlock(block)), "NE", "16-bit"},
        {"LE", fixture::le(fixture::versionBlock(block)), "LE", "VxD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto details = detailsOf(c.module);
        // The checks that follow dereference the kind, so a failed read must end the test here.
        ASSERT_TRUE(details.kind) << details.kind.reason;
        EXPECT_EQ(formatName(details.kind->format), c.format);
        EXPECT_EQ(machineName(*details.kind), c.machine);
        ASSERT_TRUE(details.version);
        EXPECT_EQ(formatVersion(*details.version), "1.2.3.4");
        ASSERT_TRUE(details.fixed) << details.fixed.reason;
        EXPECT_EQ(formatVersion(details.fixed->product), "5.6.7.8");
        // 0x20 (special build) is set but not in the mask, so it does not count.
        EXPECT_EQ(fileFlagNames(details.fixed->flags),
                  (std::vector<std::string>{"debug", "prerelease", "private build"}));
        EXPECT_EQ(fileOsName(details.fixed->fileOs), "Windows NT");
        EXPECT_EQ(fileTypeName(details.fixed->fileType), "DLL");
        // The member is an optional, so this also fails when no comparison was made; an empty
        // optional is not equal to false.
        EXPECT_EQ(details.fileVersionDiffers, false);
    }
}

TEST(ModuleDetails, PeTimeStampAndCertificateTable)
{
    const Bytes block = fixture::versionBlock32({1, 0, 0, 0});
    const auto plain = fixture::buildPe({.timeStamp = 1'700'000'000, .resources = {{.data = block}}});
    const auto signedPe =
        fixture::buildPe({.pe32Plus = true, .certificateSize = 0x100, .resources = {{.data = block}}});
    // A data directory entry is a 4-byte address followed by a 4-byte size, so adding 4 reaches
    // the size. Raising it from 0x100 to 0x101 is enough for the table to count as absent.
    Bytes outside = signedPe.bytes;
    put32(outside, signedPe.certificateDataDirectory + 4, 0x101); // one byte past the file's end

    const auto details = detailsOf(plain.bytes);
    ASSERT_TRUE(details.kind);
    EXPECT_EQ(details.kind->timeStamp, 1'700'000'000u);
    EXPECT_EQ(utcTimeText(*details.kind->timeStamp), "2023-11-14 22:13:20 UTC");
    // Zero is formatted as a date like any other stamp, not as a missing one.
    EXPECT_EQ(utcTimeText(0), "1970-01-01 00:00:00 UTC");
    // The largest stamp shows that the value is taken as unsigned; read as a signed number it
    // would be -1 and land in 1969.
    EXPECT_EQ(utcTimeText(0xFFFFFFFF), "2106-02-07 06:28:15 UTC");
    EXPECT_FALSE(details.kind->certificate);
    EXPECT_TRUE(detailsOf(signedPe.bytes).kind->certificate);
    EXPECT_FALSE(detailsOf(outside).kind->certificate);
    // Fewer data directories than the certificate's index: none, without reading past them.
    Bytes fewDirectories = signedPe.bytes;
    // A count of 4 leaves the directories 0 to 3. The certificate table is number 4 and drops out,
    // though its entry is still in the bytes, while the resources at number 2 stay reachable.
    put32(fewDirectories, signedPe.numberOfRvaAndSizes, 4);
    EXPECT_FALSE(detailsOf(fewDirectories).kind->certificate);
    // A 16-bit module has no such stamp in its header, so the optional stays empty instead of
    // holding zero.
    EXPECT_FALSE(detailsOf(fixture::ne(fixture::versionBlock16({1, 0, 0, 0}))).kind->timeStamp);
}

TEST(ModuleDetails, WhatIsMissingSaysWhyAndTheRestStays)
{
    const auto noResources = detailsOf(fixture::buildPe({.machine = 0xAA64}).bytes);
    ASSERT_TRUE(noResources.kind);
    EXPECT_EQ(machineName(*noResources.kind), "ARM64");
    EXPECT_EQ(noResources.version.reason, "no resource directory");
    EXPECT_EQ(noResources.strings.reason, "no resource directory");
    // This checks that the optional is empty, meaning nothing could be compared. A comparison that
    // found no difference would hold false and is tested with EXPECT_EQ instead.
    EXPECT_FALSE(noResources.fileVersionDiffers);

    // A fixed info long enough for the file version only: the version, but no fixed details.
    const auto shortFixed =
        detailsOf(fixture::pe32(fixture::versionBlock({.file = {1, 2, 3, 4}, .valueLength = 16})));
    // The first 16 bytes are the signature, the structure version and the two halves of the file
    // version, 4 bytes each. The product version would start at byte 16, just past the end.
    ASSERT_TRUE(shortFixed.version);
    EXPECT_EQ(shortFixed.fixed.reason, "fixed file information too short");

    const Bytes text = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(detailsOf(text).kind.reason, "not a module");
    // The version block in this module is a whole one, so the refusal comes from the kind of
    // module alone.
    EXPECT_EQ(detailsOf(fixture::buildLe(fixture::versionBlock16({1, 2, 3, 4}), true).bytes).kind.reason,
              "OS/2 module");
}

TEST(ModuleDetails, ReadsTheStringsInBothForms)
{
    // The order is that of stringFields, which stringsOf follows; reordering that table changes
    // this text.
    const std::string all =
        "CompanyName=Tandrel Test|FileDescription=Test module|FileVersion=1.2.3.4|ProductName=Tandrel|"
        "ProductVersion=1.2|OriginalFilename=TEST.DLL|InternalName=test|LegalCopyright=none";
    EXPECT_EQ(stringsOf(fixture::pe32(fixture::versionBlock({.strings = allStrings}))), all);
    EXPECT_EQ(stringsOf(fixture::ne(fixture::versionBlock({.sixteenBit = true, .strings = allStrings}))),
              all);
    // The 32-bit form counts a text value's length in 16-bit units, but here it is given in bytes.
    // "Tandrel" with its NUL is 8 units, so a length of 16 taken as units would reach past the
    // value, and the text must still end where it should.
    EXPECT_EQ(stringsOf(fixture::pe32(
                  fixture::versionBlock({.strings = allStrings, .stringValueLengthInBytes = true}))),
              all);

    // UTF-16 with a pair of surrogates, and Windows-1252 in the 16-bit form.
    EXPECT_EQ(stringsOf(fixture::pe32(
                  fixture::versionBlock({.strings = fixture::Strings{{"CompanyName", "Ünïcode © 𝄞"}}}))),
              "CompanyName=Ünïcode © 𝄞");
    EXPECT_EQ(stringsOf(fixture::ne(fixture::versionBlock(
                  {.sixteenBit = true, .strings = fixture::Strings{{"CompanyName", "\xA9 \x80 \x81"}}}))),
              "CompanyName=© € \xEF\xBF\xBD");
    // Names are matched without regard to case; of two equal ones the first counts; others are left.
    EXPECT_EQ(
        stringsOf(fixture::pe32(fixture::versionBlock(
            {.strings =
                 fixture::Strings{{"productname", "first"}, {"ProductName", "second"}, {"Comments", "x"}}}))),
        "ProductName=first");
}

TEST(ModuleDetails, PicksTheTableTheTranslationNamesAndFallsBackLikeTheSystem)
{
    // Each table holds its own key as the company name, so the text read back tells which table
    // was picked.
    auto table = [](const char* key) { return fixture::StringTable{key, {{"CompanyName", key}}}; };
    using Translations = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
    // A key is four hex digits of language and four of code page, so the translation {0x0407,
    // 0x04B0} asks for 040704B0. The rows fix the order of choice: that key, the same language
    // with another code page, the neutral language, US English, then the first table whose key is
    // a language. "English!" has the right length of eight but is not hex, so it is passed over.
    const struct {
        const char* name;
        std::vector<fixture::StringTable> tables;
        Translations translations;
        // The key as the table spells it: matching ignores case, yet the lower-case row gives back
        // 040704b0.
        const char* picked;
    } cases[] = {
        {"the first translation",
         {table("040904B0"), table("040704B0")},
         {{0x0407, 0x04B0}, {0x0409, 0x04B0}},
         "040704B0"},
        {"lower-case key", {table("040904b0"), table("040704b0")}, {{0x0407, 0x04B0}}, "040704b0"},
        {"same language, other code page",
         {table("040904B0"), table("040704E4")},
         {{0x0407, 0x04B0}},
         "040704E4"},
        {"neutral before US English",
         {table("041104B0"), table("040904B0"), table("000004B0")},
         {{0x040C, 0x04B0}},
         "000004B0"},
        {"US English", {table("041104B0"), table("040904E4")}, {{0x040C, 0x04B0}}, "040904E4"},
        {"no translation table", {table("041104B0"), table("040904B0")}, {}, "040904B0"},
        {"the first table", {table("041104B0"), table("040C04B0")}, {{0x0407, 0x04B0}}, "041104B0"},
        {"a key that is no language is passed over", {table("English!"), table("041104B0")}, {}, "041104B0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stringsOf(fixture::pe32(
                      fixture::versionBlock({.tables = c.tables, .translations = c.translations}))),
                  std::string("CompanyName=") + c.picked);
    }
}

TEST(ModuleDetails, BrokenStringTables)
{
    const fixture::BlockOptions options{
        .strings = fixture::Strings{{"CompanyName", "Tandrel"}, {"ProductName", "x"}}};
    // Built only for its offsets. They fit the broken rows because those blocks are built again
    // from the same options.
    const auto good = fixture::buildVersionBlock(options);
    // Entries start with their 16-bit length, so most rows patch that word. The header takes 6
    // bytes: a length of 3 is below it, and 6 + 4 leaves room for two characters of the key and no
    // NUL. One bad string costs all of them, even the intact ProductName, while a table of zero
    // length counts as no table.
    const struct {
        const char* name;
        fixture::BlockOptions options;
        // Left empty where the options alone make the block faulty. The others hold a reference to
        // the offsets, which must outlive this array.
        std::function<void(Bytes&)> breakIt;
        // In the lenient rows "Tandrel" is 7 characters, so byte 14 of its value is the NUL; an X
        // written there becomes part of the text, which then ends with the entry.
        const char* result;
    } cases[] = {
        {"no StringFileInfo", {.stringFileInfo = false}, {}, "none: no string information"},
        {"StringFileInfo without tables",
         {.tables = std::vector<fixture::StringTable>{}},
         {},
         "none: no string table"},
        {"only a table that names no language",
         {.tables = std::vector<fixture::StringTable>{{"English", {{"CompanyName", "x"}}}}},
         {},
         "none: no string table"},
        {"a table of zero length", options, [&](Bytes& b) { put16(b, good.firstTable, 0); },
         "none: no string table"},
        {"StringFileInfo longer than the block", options,
         [&](Bytes& b) { put16(b, good.stringFileInfo, 0xFFF0); },
         "none: version entry longer than its parent"},
        {"a string longer than its table", options, [&](Bytes& b) { put16(b, good.firstString, 0x400); },
         "none: version entry longer than its parent"},
        {"a string shorter than its header", options, [&](Bytes& b) { put16(b, good.firstString, 3); },
         "none: version entry too short"},
        {"a key cut before its end", options, [&](Bytes& b) { put16(b, good.firstString, 6 + 4); },
         "none: version entry key not terminated"},
        // Lenient where files are: a value with no NUL ends at its node; a value length past it is cut there.
        {"a value without its NUL", options, [&](Bytes& b) { put16(b, good.firstStringValue + 2 * 7, 'X'); },
         "CompanyName=TandrelX|ProductName=x"},
        {"a value length past the node", options,
         [&](Bytes& b) { put16(b, good.firstString + fixture::nodeValueLength, 0xFFFF); },
         "CompanyName=Tandrel|ProductName=x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each row, so that one row's damage does not carry over to the next.
        Bytes block = fixture::versionBlock(c.options);
        if (c.breakIt)
            c.breakIt(block);
        const Bytes module = fixture::pe32(block);
        EXPECT_EQ(stringsOf(module), c.result);
        ASSERT_TRUE(detailsOf(module).version); // broken strings never cost the version
    }
}

TEST(ModuleDetails, StringsAreCappedWhateverTheTableHolds)
{
    // In UTF-16 this takes 40000 bytes, which still fits the 16-bit length of an entry; a text of
    // twice the size would not.
    const std::string longText(20000, 'a');
    const auto details = detailsOf(
        fixture::pe32(fixture::versionBlock({.strings = fixture::Strings{{"LegalCopyright", longText}}})));
    ASSERT_TRUE(details.strings);
    EXPECT_EQ(details.strings->legalCopyright, std::string(maxStringBytes, 'a'));
    // A cut never splits a character.
    std::string wide;
    // The euro sign is 3 bytes in UTF-8, which makes 3000 bytes in all. The cut is only put to the
    // test while maxStringBytes is below that.
    for (int i = 0; i < 1000; ++i)
        wide += "€";
    const auto capped =
        detailsOf(fixture::pe32(fixture::versionBlock({.strings = fixture::Strings{{"CompanyName", wide}}})));
    // The integer division rounds down to whole characters: a limit of 1000 bytes, say, would keep
    // 999.
    EXPECT_EQ(capped.strings->companyName, wide.substr(0, maxStringBytes / 3 * 3));
}

TEST(ModuleDetails, TellsWhenTheFileVersionStringDisagrees)
{
    const struct {
        const char* text;
        // Empty when the text gives no version to compare: it is empty, starts with a letter, or
        // holds a number such as 99999 that does not fit 16 bits.
        std::optional<bool> differs;
    } cases[] = {
        {"1.2.3.4", false},        {"1, 2, 3, 4", false},  {"1.2.3.4 (WinBuild.160101.0800)", false},
        {"1.2.3", true},           {"1.2.3.5", true},      {"  1.2.3.4", false},
        {"1.2.3.4.5", false},      {"v1.2", std::nullopt}, {"", std::nullopt},
        {"99999.1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto details = detailsOf(fixture::pe32(fixture::versionBlock(
            {.file = {1, 2, 3, 4}, .strings = fixture::Strings{{"FileVersion", c.text}}})));
        EXPECT_EQ(details.fileVersionDiffers, c.differs);
    }
    EXPECT_EQ(detailsOf(fixture::pe32(fixture::versionBlock(
                            {.file = {1, 2, 0, 0}, .strings = fixture::Strings{{"FileVersion", "1.2"}}})))
                  .fileVersionDiffers,
              false);
}

} // namespace
} // namespace tandrel
