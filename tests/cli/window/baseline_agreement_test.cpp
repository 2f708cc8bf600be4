// The window and compare over the same folder and baseline: each row the same state on both
// sides, whatever changed in the folder since the baseline was made.
#include "cli/cli_runner.h"
#include "support/form_fixture.h"
#include "support/module_builder.h"

#include "core/grid_layout.h"
#include "core/list_compare.h"
#include "platform/folder_list.h"
#include "platform/string_grid.h"
#include "versionlist/list_dialogs.h"

#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace tandrel {
namespace {

using fixture::Bytes;
using States = std::map<std::string, std::string>; // name: state, "same" for none

// Gives a module of version 5.1.build.0. The other two arguments change its bytes but not its
// version: stamp stands for a rebuild, and pe32Plus set to false gives the 32-bit form.
Bytes module(std::uint16_t build, bool pe32Plus = true, std::uint32_t stamp = 0)
{
    return fixture::buildPe({.pe32Plus = pe32Plus,
                             .timeStamp = stamp,
                             .resources = {{.data = fixture::versionBlock32({5, 1, build, 0})}}})
        .bytes;
}

// Asks the same question twice, once of the form and once of the command-line tool, and brings
// both answers into one map type, so that a plain equality compares them row by row.
class BaselineAgreement : public ::testing::Test, public test::FormFixture {
protected:
    void setDate(const std::string& name, std::chrono::seconds sinceEpoch)
    {
        std::filesystem::last_write_time(
            folder_ + "/" + name,
            std::filesystem::file_time_type::clock::from_sys(std::chrono::sys_seconds(sinceEpoch)));
    }
    // The window's state of every row once the list at path is compared.
    States window(const std::string& list)
    {
        // The folder has to be listed before the list is loaded. The timer's handler is called
        // directly, so the test need not wait for the timer to fire.
        form->DirectoryList->setDirectory(folder_);
        form->WaitTimerTimer(form->WaitTimer);
        // Must be cleared before load. A true left by the previous baseline would satisfy half of
        // the wait below before this comparison is done.
        Compared = false;
        form->versionLists().load(list);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return Compared && !form->versionLists().comparing(); }, test::patienceMs));
        States states;
        const CellStore& cells = form->DataGrid->cells();
        for (int row = firstDataRow; row < cells.rowCount(); ++row) {
            // A null name means the row has no difference. It becomes "same", the word cli() uses
            // for rows that compare leaves out.
            const char* name = rowStateName(form->comparedRows().state(cells, row));
            states[cells.cell(fileNameColumn, row)] = name ? name : "same";
        }
        return states;
    }
    // compare's state of every row of the window's: those it does not report are the same.
    States cli(const std::string& list, const States& rows, std::string& status)
    {
        States states;
        // Starts from the window's names, because compare reports differing rows only. A reported
        // name the window does not have adds a key, so the maps then differ.
        for (const auto& [name, state] : rows)
            states[name] = "same";
        const auto r = test::runCli({"compare", "--json", folder_, list}, {});
        status = r.err;
        const auto report = nlohmann::json::parse(r.out);
        for (const auto& row : report["rows"])
            states[row["name"].get<std::string>()] = row["difference"].get<std::string>();
        return states;
    }

    // temp belongs to the FormFixture base, which is constructed before this member, so it can be
    // used here.
    std::string folder_ = temp.makeFolder("folder");
};

TEST_F(BaselineAgreement, TheWindowAndCompareGiveEveryRowTheSameState)
{
    const auto made = std::chrono::seconds(1614902400); // 5 March 2021
    const Bytes plain{'n', 'o', ' ', 'v', 'e', 'r', 's', 'i', 'o', 'n'};
    const Bytes other{'o', 't', 'h', 'e', 'r', ' ', 't', 'e', 'x', 't'};
    // Sets the date after each write. A file written again later thus keeps the baseline's date,
    // and a change has to be found by other means.
    const auto write = [&](const std::string& name, const Bytes& bytes) {
        fixture::writeFile(folder_ + "/" + name, bytes);
        setDate(name, made);
    };
    write("same.dll", module(1));
    write("version.dll", module(2));
    write("content.dll", module(3, true, 1));
    write("machine.dll", module(4));
    write("onlylist.dll", module(5));
    write("dateless.dll", plain);
    write("rewritten.dll", plain);
    const std::string withHashes = temp.path() + "/hashes.json";
    const std::string withKinds = temp.path() + "/kinds.json";
    // Both baselines are taken of the same untouched folder, before the changes below, and lie
    // outside it, so they differ just in what --hash adds.
    ASSERT_EQ(test::runCli({"scan", "--json", "--hash", "-o", withHashes, folder_}, {}).status, 0);
    ASSERT_EQ(test::runCli({"scan", "--json", "-o", withKinds, folder_}, {}).status, 0);

    write("version.dll", module(9));
    write("content.dll", module(3, true, 2)); // rebuilt: the same version, other bytes
    write("machine.dll", module(4, false)); // the 32-bit build of the same version
    write("onlyfolder.dll", module(6));
    std::filesystem::remove(folder_ + "/onlylist.dll");
    setDate("dateless.dll", made + std::chrono::hours(24 * 400)); // copied without its date
    // Both texts are ten bytes long, so neither date nor size gives this change away; it takes the
    // hash.
    write("rewritten.dll", other); // other content, its date kept

    // Without hashes a file with no version is judged by its date. dateless.dll moves 400 days,
    // from 5 March 2021 to 9 April 2022, and counts as changed, while its hash shows the same
    // content. For rewritten.dll it is the other way round. machine.dll differs in bytes too, but
    // the machine is what gets reported.
    const struct {
        const char* name;
        const char* withHashes;
        const char* withKinds; // a baseline without hashes or machines
    } cases[] = {
        {"same.dll", "same", "same"},
        {"version.dll", "changed", "changed"},
        {"content.dll", "content", "same"},
        {"machine.dll", "machine", "same"},
        {"onlyfolder.dll", "only_in_folder", "only_in_folder"},
        {"onlylist.dll", "only_in_list", "only_in_list"},
        {"dateless.dll", "same", "changed"},
        {"rewritten.dll", "content", "same"},
    };
    for (const bool hashes : {true, false}) {
        const std::string& list = hashes ? withHashes : withKinds;
        SCOPED_TRACE(list);
        const States windowStates = window(list);
        std::string status;
        // Compares whole maps, so a row that one side lacks fails as well as a differing state.
        EXPECT_EQ(cli(list, windowStates, status), windowStates);
        EXPECT_EQ(status, form->Status->text() + "\n");
        // Agreement alone would also pass if both sides were wrong in the same way, so the table
        // fixes the expected state of each name.
        for (const auto& c : cases) {
            const auto found = windowStates.find(c.name);
            ASSERT_NE(found, windowStates.end()) << c.name;
            EXPECT_EQ(found->second, hashes ? c.withHashes : c.withKinds) << c.name;
        }
    }
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace tandrel
