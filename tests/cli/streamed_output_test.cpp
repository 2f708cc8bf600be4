// The verbs write each row as it comes: a scan's memory does not grow with its rows.
#include "cli_runner.h"
#include "support/sanitizers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tandrel {
namespace {

using test::CliOutcome;

// A scan keeps the listed names and no more of a row: where the whole output built before
// the first write needs several times the limit, the streamed one fits under it.
TEST(StreamedOutput, AScansMemoryDoesNotGrowWithItsRows)
{
#ifdef _WIN32
    GTEST_SKIP() << "Wine enforces no memory limit on a process";
#else
    if (test::underShadowMemorySanitizer)
        GTEST_SKIP() << "the sanitizer's own memory counts against the limit";
    const test::TempFolder folder;
    for (int i = 0; i < 50000; ++i)
        std::ofstream(folder.path() + "/m" + std::to_string(100000 + i) + ".dll");
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--json"}}) {
        std::vector<std::string> arguments{"scan"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(folder.path());
        const CliOutcome r = test::runCliWithDataLimit(20480, arguments);
        EXPECT_EQ(r.status, 0) << options.size() << r.err;
        EXPECT_EQ(r.err, "") << options.size();
        EXPECT_NE(r.out.find("m149999.dll"), std::string::npos) << options.size();
    }
#endif
}

} // namespace
} // namespace tandrel
