/*
 * Runs the details verb as a separate program over three prepared files and checks its whole text
 * block, its JSON and its error reports. The fixture writes a PE module, a 16-bit NE module and a
 * plain text file named like a module, and the tests pass their paths on the command line. The
 * expected values come from the numbers and strings given to the builders in SetUp, so a change
 * there has to be carried into the expectations of both the text and the JSON test.
 */
#include "cli_runner.h"
#include "core/file_hash.h"
#include "core/fs.h"
#include "support/module_builder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>

namespace tandrel {
namespace {

using test::CliOutcome;
using test::runCli;
using test::shown;

// Hashes through the library that the tests link, to compare with what the separate program
// prints. A file that cannot be opened gives an empty string.
std::string sha256Of(const std::string& path)
{
    int err = 0;
    const auto file = fs::ModuleFile::open(path, err);
    return file ? *fileSha256(*file) : "";
}

class DetailsCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The numeric file version ends in .1 and the FileVersion string in .2, which makes the
        // output say that the two differ. The tab in CompanyName tells the two forms apart: the
        // text output escapes it, the JSON gives it back as a tab.
        const Bytes block =
            fixture::versionBlock({.file = {10, 0, 19041, 1},
                                   .product = FileVersion{10, 0, 0, 0},
                                   .flags = 0x01,
                                   .fileType = 2,
                                   .strings = fixture::Strings{{"CompanyName", "Tandrel\tTest"},
                                                               {"FileVersion", "10.0.19041.2 (build)"},
                                                               {"ProductName", "Tandrel ©"}}});
        // The time stamp 1'700'000'000 is 2023-11-14 22:13:20 UTC, and the certificate size above
        // zero is what the "Signed: yes" line rests on.
        kernel_ = folder_.write("kernel32.dll",
                                fixture::buildPe({.pe32Plus = true,
                                                  .timeStamp = 1'700'000'000,
                                                  .certificateSize = 0x40,
                                                  .resources = {{.data = block}}})
                                    .bytes);
        ne_ = folder_.write(neName, fixture::ne(fixture::versionBlock16({3, 10, 0, 103})));
        text_ = folder_.write("readme.dll", std::string("hi\n"));
        using namespace std::chrono;
        // Midnight UTC on 5 March 2021. This has to follow the write, which would set the time
        // anew; the date stands in for the version this file does not have.
        std::filesystem::last_write_time(text_, file_clock::from_sys(sys_seconds(seconds(1'614'902'400))));
    }

    using Bytes = fixture::Bytes;
    // A name the text output escapes; a Windows name holds no line break.
    const std::string neName = test::onWindows ? "old name.drv" : "old\nname.drv";
    // What the output must show for neName: on POSIX the line break becomes a backslash and an n,
    // so the name stays on one line of the block.
    const std::string neShown = test::onWindows ? "old name.drv" : "old\\nname.drv";
    test::TempFolder folder_;
    std::string kernel_, ne_, text_;
};

TEST_F(DetailsCommand, PrintsAnAlignedBlockAFileEscapedAsVersionIs)
{
    const CliOutcome r = runCli({"details", kernel_, ne_, text_}, test::inLocale("en_US.UTF-8"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string f = shown(folder_.path());
    // The separator goes through shown() as the folder does, so the expected path is built in the
    // form the program prints.
    const std::string sep = shown(std::string(1, fs::separator));
    // The label column is set for each file by its longest label. "FileVersion differs:" pushes
    // the values of the first two blocks to the right, while the block of readme.dll needs only
    // the width of "Version:". An empty line stands between blocks and none after the last.
    EXPECT_EQ(r.out,
              f + sep
                  + "kernel32.dll\n"
                    "  Version:             10.0.19041.1\n"
                    "  Format:              PE32+\n"
                    "  Machine:             AMD64\n"
                    "  Time stamp:          2023-11-14 22:13:20 UTC\n"
                    "  Signed:              yes\n"
                    "  Product version:     10.0.0.0\n"
                    "  Flags:               debug\n"
                    "  File OS:             Windows NT\n"
                    "  File type:           DLL\n"
                    "  Language:            0409, code page 04B0\n"
                    "  CompanyName:         Tandrel\\tTest\n"
                    "  FileVersion:         10.0.19041.2 (build)\n"
                    "  ProductName:         Tandrel ©\n"
                    "  FileVersion differs: yes\n"
                    "\n"
                  + f + sep + neShown
                  + "\n"
                    "  Version:             3.10.0.103\n"
                    "  Format:              NE\n"
                    "  Machine:             16-bit\n"
                    "  Product version:     3.10.0.103\n"
                    "  Flags:               none\n"
                    "  File OS:             Windows 3.x\n"
                    "  File type:           application\n"
                    "  Language:            0409, code page 04B0\n"
                    "  FileVersion:         3.10.0.103\n"
                    "  FileVersion differs: no\n"
                    "\n"
                  + f + sep + "readme.dll\n" + "  Version: " + test::fileDate("3/5/21")
                  + " (not a module)\n"
                    "  Format:  none (not a module)\n");
}

TEST_F(DetailsCommand, JsonWithTheHashOfEachWholeFile)
{
    const CliOutcome r = runCli({"details", "--json", "--hash", kernel_, text_});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto doc = nlohmann::json::parse(r.out);
    // Fatal on a mismatch, since the lines below index the array, and a const JSON array does not
    // check its range.
    ASSERT_EQ(doc["files"].size(), 2u);
    const auto& pe = doc["files"][0];
    EXPECT_EQ(pe["path"], kernel_);
    EXPECT_EQ(pe["version"], "10.0.19041.1");
    EXPECT_EQ(pe["machine"], "AMD64");
    EXPECT_EQ(pe["time_stamp"], 1'700'000'000);
    EXPECT_EQ(pe["signed"], true);
    EXPECT_EQ(pe["flags"], nlohmann::json::array({"debug"}));
    EXPECT_EQ(pe["strings"]["CompanyName"], "Tandrel\tTest");
    EXPECT_EQ(pe["strings"].size(), 3u);
    EXPECT_EQ(pe["file_version_differs"], true);
    // This digest comes from the project's own code on both sides; the literal one for the text
    // file below is the independent check.
    EXPECT_EQ(pe["sha256"], sha256Of(kernel_));
    const auto& text = doc["files"][1];
    EXPECT_EQ(text["kind"], "date");
    EXPECT_EQ(text["details_reason"], "not a module");
    // A file that is no module leaves the key out instead of giving an empty object.
    EXPECT_FALSE(text.contains("strings"));
    EXPECT_EQ(text["sha256"], "98ea6e4f216f2fb4b69fff9b3a44842c38686ca685f3f55dc48c5d3fb1107be4");
}

TEST_F(DetailsCommand, AFileThatCannotBeOpenedIsReportedAndTheRestGoesOn)
{
    // Both bad paths come before the good one, so readme.dll in the output proves that the run
    // went on after each failure.
    const CliOutcome r =
        runCli({"details", "--hash", fs::joinPath(folder_.path(), "missing.dll"), folder_.path(), text_});
    // One failed path is enough for status 2, even though another file was printed.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("missing.dll: File not found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(": is a folder, not a file"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("readme.dll\n"), std::string::npos);
    EXPECT_EQ(runCli({"details"}).status, 2);
}

} // namespace
} // namespace tandrel
