#include "core/error.h"
#include "core/fs.h"
#include "core/saved_list.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandrel {
namespace {

// The rows as one line of text, or the error the reading ended with.
std::string rowsOf(const std::string& path)
{
    std::string text;
    try {
        const SavedListHead head =
            readSavedList(path, [&](std::string& name, std::string& version, RowFacts* f) {
                text += " [" + name + "|" + version;
                if (f) {
                    text += "|";
                    text += f->kind ? std::to_string(static_cast<int>(*f->kind)) : "-";
                    text += "|" + f->sha256 + "|" + f->machine;
                }
                text += "]";
                return true;
            });
        return (head.baseline ? "baseline{" : "list{") + head.description + "}" + text;
    } catch (const IoError& e) {
        return std::string("error: ") + e.what();
    }
}

std::string utf16(std::string_view ascii, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

// A baseline's rows are read as the parser meets them, as a whole document would say them;
// a file that opens as JSON and is not a baseline is an error, never a CSV list.
TEST(SavedList, ABaselineReadsAsTheWholeDocumentSaysItOrFails)
{
    const test::TempFolder folder;
    const std::string one = R"({"rows": [{"name": "a.dll", "version": "1"}]})";
    const struct {
        std::string bytes;
        std::string rows;
    } cases[] = {
        {R"({"folder": "f", "description": "d", "rows": [{"name": "a.dll", "version": "1.2.3.4",
             "kind": "version", "sha256": "ab", "machine": "x64", "strings": {"name": "no"},
             "flags": ["debug"]}]})",
         "baseline{d} [a.dll|1.2.3.4|0|ab|x64]"},
        {R"({"rows": [{"name": "a.dll", "name": 5, "version": "v", "kind": "none"}, 7, [{"name": "x"}]]})",
         "baseline{} [|v|-||]"},
        {R"({"rows": [{"name_base64": "YS5kbGw=", "name": "zz", "version_base64": "!!", "version": "v",
             "kind": "date", "sha256": 3}]})",
         "baseline{} [a.dll|v|1||]"},
        {R"({"rows": [], "other": [{"name": "c.dll"}]})", "baseline{}"},
        // What Windows tools write: a byte order mark, UTF-16 either way round.
        {"\xEF\xBB\xBF" + one, "baseline{} [a.dll|1|-||]"},
        {utf16(" " + one, false), "baseline{} [a.dll|1|-||]"},
        {utf16(one, true), "baseline{} [a.dll|1|-||]"},
        // A name no file has comes cut as the CSV reader cuts it.
        {R"({"rows": [{"name": ")" + std::string(fs::longestPath() + 9, 'n') + R"("}]})",
         "baseline{} [" + std::string(fs::longestPath(), 'n') + "/||-||]"},
        {one.substr(0, 30),
         "error: not a valid baseline (parse error at byte 31: syntax error while parsing "
         "object key - invalid string: missing closing quote)"},
        {R"({"rows": [{"name": "a)"
         "\xFF"
         R"(.dll"}]})",
         "error: not a valid baseline (parse error at byte 22: syntax error while parsing value - invalid "
         "string: ill-formed UTF-8 byte)"},
        {std::string("{\"rows\": [\0]}", 13), "error: not a valid baseline (a NUL byte at byte 11)"},
        {one + std::string("\0 more", 6), "error: not a valid baseline (a NUL byte at byte 46)"},
        {R"({"rows": [], "size": 1e999999})",
         "error: not a valid baseline (parse error at byte 29: number overflow parsing '1e999999')"},
        {one + " more",
         "error: not a valid baseline (parse error at byte 47: syntax error while parsing "
         "value - invalid literal)"},
        {R"({"x": {"rows": [{"name": "a.dll"}]}})", "error: not a valid baseline (no \"rows\" array)"},
        {R"({"rows": {"name": "a.dll"}})", "error: not a valid baseline (its \"rows\" is not an array)"},
        {R"({"rows": [], "rows": []})", "error: not a valid baseline (a second \"rows\" at byte 22)"},
        {utf16(R"({"rows": [])", false) + std::string("\x00\xD8}\x00", 4),
         "error: not a valid baseline (invalid UTF-16 at byte 28)"},
        {R"({"rows": [{"name": ")" + std::string((1 << 20) + 1, 'n') + R"("}]})",
         "error: not a valid baseline (a text longer than 1048576 bytes, at byte 1048597)"},
        // A CSV list: its description without the mark; UTF-16 would read as garbage.
        {"\xEF\xBB\xBF"
         "desc\r\nk.dll,1.0\r\n",
         "list{desc} [k.dll|1.0]"},
        {" [x]\r\nk.dll,1.0\r\n", "list{ [x]} [k.dll|1.0]"},
        // A description that only looks like JSON: one line, ended as a list's are, and rows.
        {"{\"rows\": []}\r\nk.dll,1.0\r\n", "list{{\"rows\": []}} [k.dll|1.0]"},
        {"{\"rows\": []}\r\n", "baseline{}"},
        {utf16("desc\r\nk.dll,1.0\r\n", false),
         "error: a version list in UTF-16, which a version list cannot be; save it as UTF-8"},
    };
    for (const auto& c : cases) {
        const std::string path = folder.write("list", c.bytes);
        EXPECT_EQ(rowsOf(path), c.rows) << c.bytes.substr(0, 80);
    }
}

} // namespace
} // namespace tandrel
