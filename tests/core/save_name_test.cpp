/*
 * Checks the file name proposed for saving a scan: the last part of the scanned path, then the
 * first two-digit number that no file of the same extension beside the executable has taken. Each
 * case fills a fresh temporary folder that stands for the executable's, then compares the whole
 * proposal.
 */
#include "core/save_name.h"
#include "support/native_path.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tandrel {
namespace {

TEST(SaveName, TakesTheFirstNumberNoFileHasInAnyCase)
{
    // lib00.csv to lib99.csv: with no number left free, the proposal falls back to 00.
    std::vector<std::string> all;
    for (int n = 0; n < 100; ++n)
        all.push_back((n < 10 ? "lib0" : "lib") + std::to_string(n) + ".csv");
    // 300 bytes, of which the base keeps 255; number and extension come on top, so that proposal
    // has 261.
    const std::string longName(300, 'n');
    struct Case {
        const char* what;
        std::string scanned;
        std::vector<std::string> files;
        std::vector<std::string> folders;
        std::string proposal;
        // Only the last case sets this: there LIB00.JSON takes 00, while lib01.csv leaves 01 free.
        const char* extension = ".csv";
    };
    const Case cases[] = {
        {"none taken", "/usr/lib", {}, {}, "lib00.csv"},
        {"00 to 02 taken, case kept",
         "/WINDOWS/SYSTEM",
         {"system00.csv", "system01.csv", "system02.csv"},
         {},
         "SYSTEM03.csv"},
        {"any letter case takes the number", "/data/set", {"SET00.CSV", "Set01.Csv"}, {}, "set02.csv"},
        {"the first free number", "/usr/lib", {"lib00.csv", "lib02.csv"}, {}, "lib01.csv"},
        {"the root", "/", {"00.csv"}, {}, "01.csv"},
        {"a folder does not take its number", "/usr/lib", {}, {"lib00.csv"}, "lib00.csv"},
        {"other names do not count", "/usr/lib", {"lib00.csv.bak", "lib00", "xlib00.csv"}, {}, "lib00.csv"},
        {"all taken", "/usr/lib", all, {}, "lib00.csv"},
        {"a base of at most 255 bytes", "/x/" + longName, {}, {}, longName.substr(0, 255) + "00.csv"},
        {"a baseline's number counts baselines only",
         "/usr/lib",
         {"lib00.csv", "lib01.csv", "LIB00.JSON"},
         {},
         "lib01.json",
         ".json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder exe;
        for (const auto& f : c.files)
            exe.write(f, "x");
        for (const auto& f : c.folders)
            exe.makeFolder(f);
        EXPECT_EQ(proposeSaveName(test::nativePath(c.scanned), exe.path(), c.extension), c.proposal);
    }
}

TEST(SaveName, AMissingExecutableFolderTakesNoNumber)
{
    // The folder exists but its child does not, and a name must still come back.
    test::TempFolder temp;
    EXPECT_EQ(proposeSaveName(test::nativePath("/srv/app"), temp.path() + "/gone"), "app00.csv");
}

} // namespace
} // namespace tandrel
