/*
 * Runs the version verb of the command-line program on named files and checks the lines printed,
 * the errors and the exit status. The fixture writes two modules and one text file that falls back
 * to its date, and a derived fixture repeats one test under two locales. Where order matters, both
 * output streams are merged into one, so that error lines can be checked in their place among the
 * results. A bad path makes the status 2 but does not stop the paths after it.
 */
#include "cli_runner.h"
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

class VersionCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // write returns the path, which the tests pass to the tool and expect back with its case
        // kept, unlike the lower-case names in a scan.
        setup_ = folder_.write("Setup.EXE", fixture::pe32(fixture::versionBlock32({4, 0, 1500, 1})));
        vxd_ = folder_.write("vmm.vxd", fixture::le(fixture::versionBlock16({4, 0, 0, 950})));
        readme_ = folder_.write("readme.dll", std::string("hi\n"));
        using namespace std::chrono;
        std::filesystem::last_write_time(readme_, file_clock::from_sys(sys_seconds(seconds(1'614'902'400))));
    }

    // Fits runs that pass setup_, vxd_ and readme_ in that order. The date is a parameter because
    // its form depends on the locale, while the two versions read the same in all of them.
    std::string expectedLines(const std::string& date) const
    {
        return shown(setup_) + "\t4.0.1500.1\n" + shown(vxd_) + "\t4.0.0.950\n" + shown(readme_) + "\t" + date
            + "\n";
    }

    test::TempFolder folder_;
    std::string setup_, vxd_, readme_;
};

struct LocaleCase {
    const char* lcAll;
    const char* date; // of readme.dll, in the locale's short form
};

// Adds the parameter to the fixture, so the three files are written anew for each locale and
// GetParam gives the case.
class VersionCommandInLocale : public VersionCommand, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(VersionCommandInLocale, PrintsOneLinePerFileWithThePathAsGiven)
{
    if (test::onWindows)
        GTEST_SKIP() << "Windows takes the user's locale, not LC_ALL: UsersShortDateOnWindows checks it";
    const CliOutcome r = runCli({"version", setup_, vxd_, readme_}, test::inLocale(GetParam().lcAll));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expectedLines(GetParam().date));
}

INSTANTIATE_TEST_SUITE_P(Locales, VersionCommandInLocale,
                         ::testing::Values(LocaleCase{"de_DE.UTF-8", "05.03.21"},
                                           LocaleCase{"en_US.UTF-8", "3/5/21"}),
                         [](const auto& instance) {
                             // A gtest name may hold letters, digits and underscores, so the part
                             // from the dot on has to go: de_DE.UTF-8 becomes de_DE.
                             const std::string locale = instance.param.lcAll;
                             return locale.substr(0, locale.find('.'));
                         });

TEST_F(VersionCommand, UsersShortDateOnWindows)
{
    if (!test::onWindows)
        GTEST_SKIP() << "POSIX takes the date's form from LC_ALL: VersionCommandInLocale checks it";
    const CliOutcome r = runCli({"version", setup_, vxd_, readme_});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expectedLines(test::fileDate("")));
}

TEST_F(VersionCommand, MissingPathsAndFoldersGoToStandardErrorAndStatus2)
{
    const std::string missing = fs::joinPath(folder_.path(), "gone.dll");
    test::ProcessOptions options = test::inLocale();
    // With both streams in r.out, the expected text also fixes that the two errors come before the
    // line of the good file, as the arguments do.
    options.errorIntoOutput = true;
    const CliOutcome r = runCli({"version", missing, folder_.path(), setup_}, options);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              "tandrel-cli: " + shown(missing) + ": File not found\n" + "tandrel-cli: "
                  + shown(folder_.path()) + ": is a folder, not a file\n" + shown(setup_) + "\t4.0.1500.1\n");
}

TEST_F(VersionCommand, ManyPathsComeOutInTheOrderGiven)
{
    std::vector<std::string> arguments{"version"};
    std::string expected;
    for (int i = 0; i < 120; ++i) {
        const std::string path = fs::joinPath(folder_.path(), "m" + std::to_string(i) + ".dll");
        // Every seventh path, from m3.dll to m115.dll, is left unwritten, 17 of the 120, so that
        // error lines fall between results. The file after the first gap, m4.dll, gives 1.4.0.0.
        if (i % 7 == 3) {
            expected += "tandrel-cli: " + shown(path) + ": File not found\n";
        } else {
            fixture::writeFile(
                path, fixture::pe32(fixture::versionBlock32({1, static_cast<std::uint16_t>(i), 0, 0})));
            expected += shown(path) + "\t1." + std::to_string(i) + ".0.0\n";
        }
        arguments.push_back(path);
    }
    test::ProcessOptions options = test::inLocale();
    options.errorIntoOutput = true;
#ifdef _WIN32
    // The C runtime buffers a pipe: the order still holds, since an error line writes out
    // the lines before it.
    const CliOutcome r = runCli(arguments, options);
#else
    // Unbuffered standard output, so that both streams interleave as the lines are written.
    // stdbuf preloads a library, which the sanitizer build must be told to accept.
    options.environment.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0");
    // The tool becomes an argument of stdbuf: the command line is stdbuf -o0, the tool's path,
    // version and then the 120 paths.
    arguments.insert(arguments.begin(), {"-o0", TANDREL_CLI_PATH});
    const CliOutcome r = test::runProcess("stdbuf", arguments, options);
#endif
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, expected);
}

TEST_F(VersionCommand, JsonTellsEachTextAndWhatItIs)
{
    const std::string missing = fs::joinPath(folder_.path(), "gone.dll");
    const CliOutcome r =
        runCli({"version", "--json", setup_, missing, readme_}, test::inLocale("en_US.UTF-8"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tandrel-cli: " + shown(missing) + ": File not found\n");
    const auto doc = nlohmann::json::parse(r.out);
    // The missing file has no entry in the document. It shows on standard error and in the status
    // alone, and the two readable files keep their order.
    ASSERT_EQ(doc["files"].size(), 2u) << r.out;
    // The whole object is compared, so an extra key, such as a reason beside a real version, would
    // fail here.
    EXPECT_EQ(doc["files"][0],
              (nlohmann::json{{"path", setup_}, {"version", "4.0.1500.1"}, {"kind", "version"}}));
    EXPECT_EQ(doc["files"][1]["path"], readme_);
    EXPECT_EQ(doc["files"][1]["version"], test::fileDate("3/5/21"));
    EXPECT_EQ(doc["files"][1]["kind"], "date");
    EXPECT_EQ(doc["files"][1]["reason"], "not a module");
}

TEST(VersionCommandUsage, HelpAndMisuse)
{
    const CliOutcome help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("version PATH..."), std::string::npos);
    // A verb without its paths ends with the same status as a missing file.
    EXPECT_EQ(runCli({"version"}).status, 2);
    EXPECT_EQ(runCli({"frobnicate", "x"}).status, 2);
}

} // namespace
} // namespace tandrel
