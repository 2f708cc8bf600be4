// The verbs write each row as it comes: the bytes are those of the whole document, and a
// scan's memory does not grow with its rows.
#include "cli_runner.h"
#include "support/sanitizers.h"

#include "core/module_json.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tandrel {
namespace {

using test::CliOutcome;
using test::runCli;

TEST(StreamedOutput, AnArrayWrittenElementByElementIsTheWholeDocumentsDump)
{
    Json head = Json::object();
    head["folder"] = "/a \"quoted\"\nfolder";
    head["count"] = 3;
    head["nested"] = Json::parse(R"({"list": [1, [], {}], "empty": {}})");
    const std::vector<Json> elementSets[] = {
        {},
        {Json::parse(R"({"name": "a.dll"})")},
        {Json::parse(R"({"name": "line\nend", "strings": {}, "flags": ["debug", "patched"]})"),
         Json::parse(R"({"deep": {"deeper": [{"x": null}, []]}, "n": -1.5})"), Json::parse("[]"),
         Json::parse(R"("text")"), Json::object()},
    };
    for (const Json& before : {head, Json::object()}) {
        for (const auto& elements : elementSets) {
            std::string written;
            JsonArrayWriter writer(before, "rows", [&](std::string_view text) { written += text; });
            Json whole = before;
            whole["rows"] = Json::array();
            for (const Json& element : elements) {
                writer.add(element);
                whole["rows"].push_back(element);
            }
            writer.finish();
            EXPECT_EQ(written, whole.dump(2) + "\n");
        }
    }
}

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
