/*
 * Pins the text format of a version list: how a line is parsed into name and version, how it is
 * written back, and what may stand as the description on the first line. Writing adds no quotes,
 * so formatting and parsing are not exact inverses.
 */
#include "core/error.h"
#include "core/version_list.h"
#include "support/expect_error.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(VersionListLine, ParsesAtTheFirstCommaTrimmedAndLowerCased)
{
    // 300 characters, of which parsing keeps 255: the leading "1." and 253 nines, so the closing x
    // is lost.
    const std::string v300 = "1." + std::string(297, '9') + "x";
    // The 255th character is the blank, so trimming has to follow the cut to leave the 254 sevens;
    // trimming before it would keep the blank.
    const std::string cutAtBlank = std::string(254, '7') + " tail"; // the cut leaves a blank to trim
    struct Case {
        std::string line;
        VersionListEntry entry;
    };
    const Case cases[] = {
        {"kernel32.dll,4.0.1381.4", {"kernel32.dll", "4.0.1381.4"}},
        {" Kernel32.DLL , 4.0.1381.4 ", {"kernel32.dll", "4.0.1381.4"}},
        {"\t\x01name\x1f,\nv 1\x7f ", {"name", "v 1\x7f"}}, // bytes 0..32 only
        {"SETUP.EXE,Beta B", {"setup.exe", "Beta B"}},
        {"\xC3\x84GYPTEN.DLL,1", {"\xC3\x84gypten.dll", "1"}}, // only A to Z change
        {"a,b,c", {"a", "b,c"}},
        {"x,", {"x", ""}},
        {",1.0", {"", "1.0"}},
        {"", {"", ""}},
        {"   ", {"", ""}},
        {"foo.dll 1.0", {"", "foo.dll 1.0"}},
        {"my,file.dll,1.0.0.0", {"my", "file.dll,1.0.0.0"}},
        {"a.dll," + v300, {"a.dll", v300.substr(0, 255)}},
        {"a.dll," + std::string(255, '5'), {"a.dll", std::string(255, '5')}},
        {"a.dll," + cutAtBlank, {"a.dll", std::string(254, '7')}},
        {std::string(300, 'n'), {"", std::string(255, 'n')}},
        {"a b.dll,1", {"a b.dll", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParseVersionListLine(c.line), c.entry);
    }
}

TEST(VersionListLine, FormatsWithoutQuotingSoACommaInANameSplitsOnReading)
{
    EXPECT_EQ(FormatVersionListLine("a.dll", "1.0.0.0"), "a.dll,1.0.0.0");
    EXPECT_EQ(FormatVersionListLine("only.dll", ""), "only.dll,");
    EXPECT_EQ(FormatVersionListLine(" x ", " 2 "), " x , 2 ");
    EXPECT_EQ(FormatVersionListLine("my,file.dll", "1.0.0.0"), "my,file.dll,1.0.0.0");
    // The first comma ends the name, so the rest of the file name moves into the version.
    EXPECT_EQ(ParseVersionListLine(FormatVersionListLine("my,file.dll", "1.0.0.0")),
              (VersionListEntry{"my", "file.dll,1.0.0.0"}));
}

TEST(VersionListDescription, OneLineOfAtMostTheLimitCountingCharactersNotBytes)
{
    std::string e250;
    for (int i = 0; i < 250; ++i)
        e250 += "\xC3\xA9"; // é
    // The 250 accented letters take 500 bytes yet count as 250. The invalid text has 1 + 200 + 10
    // + 40 = 251 bytes; taking its five pairs as letters would give 246 and let it fit.
    const struct {
        std::string text;
        std::size_t length;
        bool fits;
    } cases[] = {
        {"", 0, true},
        {std::string(250, 'a'), 250, true},
        {std::string(251, 'a'), 251, false},
        {e250, 250, true},
        {e250 + "a", 251, false},
        // Not UTF-8: every byte counts, the valid pairs among them too.
        {"\xFF" + std::string(200, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" + std::string(40, 'a'),
         251, false},
        {"one\ntwo", 7, false},
        {"one\r", 4, false},
        {"end\x1a", 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(descriptionLength(c.text), c.length);
        EXPECT_EQ(fitsAsDescription(c.text), c.fits);
    }
}

TEST(VersionListFile, TheFirstLineIsTheDescription)
{
    test::TempFolder temp;
    EXPECT_EQ(ReadFirstLine(temp.write("a.csv", "Before the update\r\na.dll,1\r\n")), "Before the update");
    EXPECT_EQ(ReadFirstLine(temp.write("b.csv", "")), "");
    // A bare \n does not end the first line and comes back as part of it.
    EXPECT_EQ(ReadFirstLine(temp.write("c.csv", "one\ntwo\n")), "one\ntwo\n");
    // The second argument caps the result, here at 1000 of about a million characters.
    EXPECT_EQ(ReadFirstLine(temp.write("e.csv", std::string(1 << 20, 'x') + "\r\n"), 1000),
              std::string(1000, 'x'));
    EXPECT_EQ(ReadFirstLine(temp.write("d.csv", "de\x1ascription\r\n")), "de");
    EXPECT_IO_ERROR(ReadFirstLine(temp.path() + "/none.csv"), ENOENT, "File not found");
}

} // namespace
} // namespace tandrel
