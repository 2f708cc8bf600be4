/*
 * Gives lists of words to readWindowCommandLine and checks the action, the start folder and the
 * words passed on to Qt, then runs the program itself for its output and exit status. The reading
 * depends on the file system, since an existing folder wins over a toolkit option of the same
 * name. The first test therefore works in a temporary current folder, and the second makes the
 * look at certain words hang.
 */
#include "app/command_line.h"

#include "support/gated_listing.h"
#include "support/process.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tandrel {
namespace {

using Action = WindowCommandLine::Action;
using Words = std::vector<std::string>;

// One command line and what it must be read as. qtOptions leaves out the program's name, and is
// compared only when the action is run.
struct Case {
    const char* what;
    Words arguments; // after the program's name; "@" stands for the test's folder
    Action action;
    std::string startFolder;
    Words qtOptions;
};

TEST(WindowCommandLine, OptionsFoldersAndTheToolkitsOptionsAreToldApart)
{
    test::TempFolder temp;
    // The current folder belongs to the whole process, so it is put back at the end, before temp
    // goes.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(temp.path());
    temp.makeFolder("-reverse");
    // One name is a flag, the other an option that takes a value. As the folder exists, "-platform
    // offscreen" counts as two folders and is a usage error, not an option with its value.
    temp.makeFolder("-platform");
    const Case cases[] = {
        {"nothing", {}, Action::run, "", {}},
        {"a folder", {"some/folder"}, Action::run, "some/folder", {}},
        {"help", {"--help"}, Action::help, "", {}},
        {"short help", {"-h"}, Action::help, "", {}},
        {"version", {"--version"}, Action::version, "", {}},
        {"help after a folder", {"f", "--help"}, Action::help, "", {}},
        {"unknown option", {"--bogus"}, Action::usageError, "", {}},
        {"a toolkit option without its value", {"-style"}, Action::usageError, "", {}},
        {"two folders", {"a", "b"}, Action::usageError, "", {}},
        {"end of options alone", {"--"}, Action::run, "", {}},
        {"end of options", {"--", "--help"}, Action::run, "--help", {}},
        {"existing folders named like toolkit options", {"-reverse"}, Action::run, "-reverse", {}},
        {"", {"-platform"}, Action::run, "-platform", {}},
        {"an existing folder and the next word", {"-platform", "offscreen"}, Action::usageError, "", {}},
        {"toolkit options",
         {"-style", "fusion", "-nograb", "f"},
         Action::run,
         "f",
         {"-style", "fusion", "-nograb"}},
        {"toolkit options with two dashes", {"--style", "fusion"}, Action::run, "", {"--style", "fusion"}},
    };
    for (const Case& c : cases) {
        // The first word is the program's name: it is not read as a folder, and it must come back
        // at the head of qtArguments.
        Words arguments{"tandrel"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const WindowCommandLine line = readWindowCommandLine(arguments);
        EXPECT_EQ(line.action, c.action) << c.what;
        EXPECT_EQ(line.startFolder, c.startFolder) << c.what;
        Words qt{"tandrel"};
        qt.insert(qt.end(), c.qtOptions.begin(), c.qtOptions.end());
        if (c.action == Action::run) {
            EXPECT_EQ(line.qtArguments, qt) << c.what;
        }
        // Both sides are truth values: there is an error text exactly when the action is
        // usageError. For "--bogus" both are false.
        EXPECT_EQ(line.error.empty(), c.action != Action::usageError) << c.what;
    }
    std::filesystem::current_path(before);
}

// A name in a current folder that never answers may not keep the window from showing: the
// program's own options are taken for options, any other word for the file it names.
TEST(WindowCommandLine, AWordWhoseStatusHangsIsTakenForItsLikelierMeaning)
{
    test::GatedListings listings;
    // Two of these are toolkit options, with one dash and with two; "-odd" is none.
    for (const char* word : {"-reverse", "--style", "-odd"})
        listings.close(word);
    // "fusion" goes along as the value of --style, so it does not become the start folder.
    const WindowCommandLine flag = readWindowCommandLine({"tandrel", "-reverse", "--style", "fusion"});
    EXPECT_EQ(flag.action, Action::run);
    EXPECT_EQ(flag.startFolder, "");
    EXPECT_EQ(flag.qtArguments, (Words{"tandrel", "-reverse", "--style", "fusion"}));
    // Compare "--bogus" in the test above: a word found to name nothing is a usage error, while
    // one whose look gives no answer is kept as the start folder.
    const WindowCommandLine name = readWindowCommandLine({"tandrel", "-odd"});
    EXPECT_EQ(name.action, Action::run);
    EXPECT_EQ(name.startFolder, "-odd");
}

// The help and the version need no display: the toolkit is never started for them.
TEST(WindowCommandLine, HelpAndVersionPrintWithoutADisplayAndABadOptionIsAUsageError)
{
    // Qt is told to use X11 and given no display, so creating the application would end the
    // process with an error; a status of 0 shows that the words were dealt with before that.
    const test::ProcessOptions noDisplay{
        {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, {}, {}, {}, false, false};
    const auto help = test::runProcess(TANDREL_WINDOW_PATH, {"--help"}, noDisplay);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, windowHelpText());
    EXPECT_EQ(help.err, "");
    const auto version = test::runProcess(TANDREL_WINDOW_PATH, {"--version"}, noDisplay);
    EXPECT_EQ(version.status, 0);
    // Only the start is compared, so the test does not depend on the version's number.
    EXPECT_TRUE(version.out.starts_with("Tandrel ")) << version.out;
    const auto bad = test::runProcess(TANDREL_WINDOW_PATH, {"--bogus"}, noDisplay);
    // A usage error has a status of its own and writes to the error stream alone, leaving the
    // output empty for whoever reads it.
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "tandrel: unknown option '--bogus'\nTry 'tandrel --help'.\n");
}

} // namespace
} // namespace tandrel
