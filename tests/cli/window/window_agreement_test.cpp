// tandrel-cli against the window itself: the list scan writes is the list the window's
// grid saves, and compare counts what the window's load counts.
#include "cli/cli_runner.h"
#include "support/form_fixture.h"
#include "support/module_builder.h"

#include "core/version_list.h"
#include "core/version_list_merge.h"
#include "platform/folder_list.h"
#include "platform/string_grid.h"

#include <gtest/gtest.h>

#include <string>

namespace tandrel {
namespace {

// The inherited FormFixture supplies the temp folder and the form. Each test gets a fresh folder
// of modules that the window has already read when the test body begins, so the command line then
// reads the very same files.
class WindowAgreement : public ::testing::Test, public test::FormFixture {
protected:
    WindowAgreement()
    {
        folder_ = temp.makeFolder("modules");
        temp.write("modules/Setup.EXE", fixture::pe32(fixture::versionBlock32({4, 0, 1500, 1})));
        temp.write("modules/vmm.vxd", fixture::le(fixture::versionBlock16({4, 0, 0, 950})));
        temp.write("modules/Kernel.dll", fixture::ne(fixture::versionBlock16({3, 10, 0, 103})));
        temp.write("modules/plain.DLL", std::string("no version"));
        temp.write("modules/a,comma.ocx", fixture::pe32Plus(fixture::versionBlock32({6, 1, 7601, 17514})));
        temp.write("modules/caf\xE9.drv", fixture::ne(fixture::versionBlock16({1, 0, 0, 0})));
        temp.write("modules/.hidden.dll", std::string("x"));
        temp.write("modules/notes.txt", std::string("x"));
        for (int i = 0; i < 25; ++i)
            temp.write("modules/m" + std::to_string(i) + ".dll",
                       fixture::pe32(fixture::versionBlock32({1, 0, 0, static_cast<std::uint16_t>(i)})));
        form->DirectoryList->setDirectory(folder_);
        // Calling the timer's handler directly starts the reading without waiting for the timer to
        // fire.
        form->WaitTimerTimer(form->WaitTimer);
    }

    // The CLI under the locale and time zone of this process, so that dates agree.
    test::CliOutcome cli(const std::vector<std::string>& arguments) const
    {
        return test::runCli(arguments, {});
    }

    std::string folder_;
};

TEST_F(WindowAgreement, ScanWritesWhatTheWindowSaves)
{
    // An unfinished reading would leave a partly filled grid, and the comparison below would then
    // say nothing about the command line.
    ASSERT_EQ(form->Status->text().toStdString(), " Processed all files");
    const std::string saved = temp.path() + "/saved.csv";
    saveVersionList(form->DataGrid->cells(), saved, "description");
    const auto r = cli({"scan", "-d", "description", folder_});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, temp.read("saved.csv"));
}

TEST_F(WindowAgreement, CompareCountsWhatTheWindowCounts)
{
    // Here setup.exe ends in 2 where the folder has 1, m3.dll is equal, and only.dll has no file
    // in the folder. Names in another case and a blank line are mixed in.
    const std::string list = temp.write(
        "list.csv",
        std::string(
            "d\r\nsetup.exe,4.0.1500.2\r\nm3.dll,1.0.0.3\r\nCAF\xE9.DRV,1.0.0.0\r\n\r\nonly.dll,2.0\r\n"));
    // Loading writes into this copy, so the form's own grid keeps what it read.
    CellStore cells = form->DataGrid->cells();
    const int differences = loadVersionList(cells, list);
    const auto r = cli({"compare", folder_, list});
    EXPECT_EQ(r.status, differences == 0 ? 0 : 1);
    EXPECT_EQ(r.err, " " + std::to_string(differences) + " differences\n");
    // Each difference is one line of standard output, while the total goes to standard error, so
    // counting line ends checks the two against each other.
    int lines = 0;
    for (const char c : r.out)
        lines += c == '\n';
    EXPECT_EQ(lines, differences);
}

} // namespace
} // namespace tandrel
