#include "core/saved_list.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandrel {
namespace {

std::string rowsOf(const SavedList& list)
{
    std::string text = list.baseline ? "baseline" : "list";
    for (const auto& m : list.rows) {
        text += " [" + m.name + "|" + m.version + "|";
        text += m.kind ? std::to_string(static_cast<int>(*m.kind)) : "-";
        text += "|" + m.sha256.value_or("-") + "|" + m.machine.value_or("-") + "]";
    }
    return text;
}

// A baseline's rows are read as the parser meets them: what a whole document would say of
// each, the last of a member given twice, and anything else read as a CSV list.
TEST(SavedList, ABaselineReadsAsTheWholeDocumentWouldSayIt)
{
    const test::TempFolder folder;
    const struct {
        const char* json;
        const char* rows;
    } cases[] = {
        {R"({"folder": "f", "rows": [{"name": "a.dll", "version": "1.2.3.4", "kind": "version",
             "sha256": "ab", "machine": "x64", "strings": {"name": "no"}, "flags": ["debug"]}]})",
         "baseline [a.dll|1.2.3.4|0|ab|x64]"},
        {R"({"rows": [{"name": "a.dll", "name": 5, "version": "v", "kind": "none"}, 7, [{"name": "x"}]]})",
         "baseline [|v|-|-|-]"},
        {R"({"rows": [{"name_base64": "YS5kbGw=", "name": "zz", "version_base64": "!!", "version": "v",
             "kind": "date", "sha256": 3}]})",
         "baseline [a.dll|v|1|-|-]"},
        {R"({"rows": [{"name": "a.dll"}], "rows": [{"name": "b.dll"}], "other": [{"name": "c.dll"}]})",
         "baseline [b.dll||-|-|-]"},
        {R"({"rows": [], "description": "d"})", "baseline"},
        {R"({"rows": [{"name": "a.dll"}], "rows": "no"})", "list"},
        {R"({"x": {"rows": [{"name": "a.dll"}]}})", "list"},
        {R"({"rows": [{"name": "a.dll"}]} more)", "list"},
    };
    for (const auto& c : cases) {
        // Read as a CSV list, the one line is the description: no rows.
        const std::string path = folder.write("list", std::string(c.json));
        EXPECT_EQ(rowsOf(readSavedList(path)), c.rows) << c.json;
    }
}

} // namespace
} // namespace tandrel
