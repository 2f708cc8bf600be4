// tandrel-cli.exe against the system's own version API, module by module.
#include "cli/cli_runner.h"
#include "cli/windows/version_api.h"
#include "core/file_enumerator.h"
#include "core/fs.h"
#include "support/module_builder.h"
#include "tandrel/version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

#include <windows.h>

namespace tandrel {
namespace {

// PATH<TAB>TEXT per module, as tandrel-cli.exe version prints it for a folder.
std::map<std::string, std::string> cliTexts(const std::string& folder)
{
    std::map<std::string, std::string> texts;
    std::istringstream lines(test::runCli({"version", "--recursive", folder}).out);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos)
            texts[line.substr(0, tab)] = line.substr(tab + 1); // a path prints as it is
    }
    return texts;
}

// Counts the modules with a version that both agree on; fails on any that differs.
int expectAgreement(const std::string& folder)
{
    const auto texts = cliTexts(folder);
    const auto names = listMatchingFiles(folder, defaultModuleMask);
    EXPECT_EQ(texts.size(), names.size()) << folder;
    int agreed = 0;
    for (const auto& name : names) {
        const std::string path = fs::joinPath(folder, name);
        const auto it = texts.find(path);
        if (it == texts.end()) {
            ADD_FAILURE() << path << ": not printed";
            continue;
        }
        const auto expected = test::apiVersion(path);
        if (!expected)
            continue;
        EXPECT_EQ(it->second, *expected) << path;
        agreed += it->second == *expected;
    }
    return agreed;
}

TEST(VersionApi, AgreesOnTheSampleModules)
{
    test::TempFolder samples;
    fixture::writeSampleModules(samples.path());
    // The system reads the PE modules; what it makes of the 16-bit formats is its own affair.
    EXPECT_GE(expectAgreement(samples.path()), 2);
}

TEST(VersionApi, AgreesOnWinesOwnModules)
{
    const std::string folder = TANDREL_WINE_MODULES;
    if (!fs::isDirectory(folder))
        GTEST_SKIP() << "Wine's PE modules are not where the build found them: " << folder;
    const int agreed = expectAgreement(folder);
    EXPECT_GT(agreed, 100);
    std::printf("%d of Wine's modules agree\n", agreed);
}

// What Explorer and any version checker read of the program itself: the version of
// project(VERSION) as four numbers, by our reader and the system's alike, and an icon.
TEST(VersionApi, TheProgramCarriesTheProjectVersionAndAnIcon)
{
    std::string expected = programVersion;
    for (auto dots = std::count(expected.begin(), expected.end(), '.'); dots < 3; ++dots)
        expected += ".0";
    const std::string program = TANDREL_CLI_PATH;
    const auto printed = test::runCli({"version", program});
    EXPECT_EQ(printed.status, 0) << printed.err;
    const auto tab = printed.out.find('\t');
    ASSERT_NE(tab, std::string::npos) << printed.out;
    EXPECT_EQ(printed.out.substr(tab + 1), expected + "\n");
    EXPECT_EQ(test::apiVersion(program), expected);

    HMODULE image = ::LoadLibraryExW(toWide(program).c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);
    EXPECT_NE(::FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr) << "no icon group";
    ::FreeLibrary(image);
}

} // namespace
} // namespace tandrel
