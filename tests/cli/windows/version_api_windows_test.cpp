// tandrel-cli.exe against the system's own version API, module by module.
#include "cli/cli_runner.h"
#include "cli/windows/version_api.h"
#include "core/file_enumerator.h"
#include "core/fs.h"
#include "support/module_builder.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace tandrel
