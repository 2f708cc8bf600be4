// tandrel-cli against the window itself: the list scan writes is the list the window's
// grid saves, and compare reports the rows the window's load marks.
#include "cli/cli_runner.h"
#include "support/form_fixture.h"
#include "support/module_builder.h"

#include "core/base64.h"
#include "core/differs.h"
#include "core/grid_layout.h"
#include "core/version_list.h"
#include "core/version_list_merge.h"
#include "platform/folder_list.h"
#include "platform/qt/folder_list_widget.h"
#include "platform/qt/speed_button_widget.h"
#include "platform/speed_button.h"
#include "platform/string_grid.h"
#include "versionlist/list_dialogs.h"
#include "versionlist/qt/info.h"
#include "versionlist/qt/list_file_dialog.h"

#include <QTimer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

namespace tandrel {
namespace {

// Fills a folder with awkward names and has the form list it before each test body runs. The tests
// then set what the form holds or saves against what the command-line tool gives for the same
// folder.
class WindowAgreement : public ::testing::Test, public test::FormFixture {
protected:
    WindowAgreement()
    {
        folder_ = temp.makeFolder("modules");
        temp.write("modules/Setup.EXE", fixture::pe32(fixture::versionBlock32({4, 0, 1500, 1})));
        // The files cover several module formats, a file without a version, a comma inside a name
        // and a name with the byte E9, which is not UTF-8. The last two of them, a hidden file and
        // a text file, belong to neither list.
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
        widgetOf(form->DirectoryList)->setDirectory(folder_);
        // Calls the timer's handler directly, so the grid is filled when the constructor ends and
        // the tests need no wait of their own.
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
    // Stops the test if the folder has not been read to the end, since a partly filled grid would
    // make the comparison below meaningless.
    ASSERT_EQ(form->Status->text(), " Processed all files");
    const std::string saved = temp.path() + "/saved.csv";
    saveVersionList(form->DataGrid->cells(), saved, "description");
    const auto r = cli({"scan", "-d", "description", folder_});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, temp.read("saved.csv"));
}

// A baseline saved through the window's Save is the one scan writes of the folder, with the
// same description, and compares clean against it.
TEST_F(WindowAgreement, TheWindowsBaselineIsTheOneScanWritesAndComparesClean)
{
    Tinfo description;
    info = &description;
    const std::string saved = temp.path() + "/saved.json";
    // The text holds a non-ASCII letter, a comma and quotation marks, so both writers must encode
    // and escape it alike for the files to match.
    const std::string text = "golden \xC3\xA9, \"quoted\"";
    // The filter decides the format the window writes. It has to be the one with hashes, to match
    // --json --hash on the tool's side.
    form->versionLists().saveDialog()->selectNameFilter("Baseline with hashes (*.json)");
    // Queued before the click, because the callback has to run from the event loop while the
    // dialog is open. accept is called by name since QFileDialog keeps it protected.
    QTimer::singleShot(0, [&] {
        // The dialog is on the screen: the description box is filled, the name typed.
        ASSERT_TRUE(form->SaveDialog->isVisible());
        description.Memo->setFirstLine(text);
        form->SaveDialog->selectFile(QString::fromStdString(saved));
        QMetaObject::invokeMethod(form->SaveDialog, "accept");
    });
    QTest::mouseClick(buttonWidget(form->SaveBtn), Qt::LeftButton);
    // The save may still be running when the click returns, so the file is read only after
    // saving() turns false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->versionLists().saving(); }, test::patienceMs));
    info = nullptr;
    EXPECT_TRUE(errors.empty());
    const auto r = cli({"scan", "--json", "--hash", "-d", text, "-o", temp.path() + "/cli.json", folder_});
    EXPECT_EQ(r.status, 0) << r.err;
    // Equal byte for byte, so key order, spacing and row order must agree as well as the values.
    EXPECT_EQ(temp.read("saved.json"), temp.read("cli.json"));
    const auto compared = cli({"compare", folder_, saved});
    EXPECT_EQ(compared.status, 0) << compared.out << compared.err;
    EXPECT_EQ(compared.err, " No differences\n");
}

// Row by row: the rows compare reports are the rows the window's load marks, with the same
// three texts, for version lists and a baseline alike.
TEST_F(WindowAgreement, CompareReportsTheRowsTheWindowMarks)
{
    const std::string lists[] = {
        temp.write("list.csv",
                   std::string("d\r\nsetup.exe,4.0.1500.2\r\nm3.dll,1.0.0.3\r\nCAF\xE9.DRV,1.0.0.0\r\n"
                               "\r\nonly.dll,2.0\r\nm4.dll,\r\n")),
        temp.write("same.csv", std::string("d\r\n")),
        temp.write("base.json",
                   std::string(R"({"rows": [{"name": "setup.exe", "version": "4.0.1500.1", "kind": )"
                               R"("version"}, {"name": "m3.dll", "version": "1.0.0.4", "kind": )"
                               R"("version"}, {"name": "gone.dll", "version": "1.0", "kind": "version"}]})")),
    };
    for (const std::string& list : lists) {
        SCOPED_TRACE(list);
        // Taken by value, so that what one list loads into the cells does not carry over into the
        // comparison with the next.
        CellStore cells = form->DataGrid->cells();
        const int differences = loadVersionList(cells, list);
        std::vector<std::array<std::string, 3>> marked;
        for (int row = firstDataRow; row < cells.rowCount(); ++row) {
            if (rowDiffers(cells, row))
                marked.push_back({cells.cell(fileNameColumn, row), cells.cell(versionColumn, row),
                                  cells.cell(oldVersionColumn, row)});
        }
        // Checks the window's side against itself first: the count from the load must equal the
        // rows that rowDiffers picks.
        ASSERT_EQ(static_cast<int>(marked.size()), differences);
        const auto r = cli({"compare", "--json", folder_, list});
        EXPECT_EQ(r.status, differences == 0 ? 0 : 1) << r.err;
        EXPECT_EQ(r.err, differencesText(differences) + "\n"); // the window's status text
        std::vector<std::array<std::string, 3>> reported;
        // A name that is not UTF-8 is altered in its plain JSON field, so the base64 field is
        // preferred where there is one. That gives back the raw bytes of caf\xE9.drv, as the grid
        // holds them. Text that fails to decode becomes "?", which matches no row here.
        const auto text = [](const nlohmann::json& row, const std::string& key) {
            if (row.contains(key + "_base64"))
                return decodeBase64(row[key + "_base64"].get<std::string>()).value_or("?");
            return row[key].get<std::string>();
        };
        const auto report = nlohmann::json::parse(r.out);
        for (const auto& row : report["rows"])
            reported.push_back({text(row, "name"), text(row, "version"), text(row, "old_version")});
        // Both vectors are compared in sequence, so the tool must also report its rows in the
        // order of the window's grid.
        EXPECT_EQ(reported, marked);
    }
}

} // namespace
} // namespace tandrel
