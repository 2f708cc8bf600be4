// The verbs write each row as it comes: the bytes are those of the whole document, and a
// scan's memory does not grow with its rows.
#include "cli_runner.h"
#include "support/sanitizers.h"

#include "cli/module_json.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tandrel {
namespace {

using cli::Json;
using cli::JsonArrayWriter;
using test::CliOutcome;
using test::runCli;
using test::shellWord;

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
    if (test::underShadowMemorySanitizer)
        GTEST_SKIP() << "the sanitizer's own memory counts against the limit";
    const test::TempFolder folder;
    for (int i = 0; i < 50000; ++i)
        std::ofstream(folder.path() + "/m" + std::to_string(100000 + i) + ".dll");
    for (const char* options : {"", "--json "}) {
        const CliOutcome r = runCli(std::string("scan ") + options + shellWord(folder.path()),
                                    "ulimit -d 20480; LC_ALL=C.UTF-8 TZ=UTC");
        EXPECT_EQ(r.status, 0) << options << r.err;
        EXPECT_EQ(r.err, "") << options;
        EXPECT_NE(r.out.find("m149999.dll"), std::string::npos) << options;
    }
}

} // namespace
} // namespace tandrel
