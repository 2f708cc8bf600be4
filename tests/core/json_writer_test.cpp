/*
 * Checks the JSON writer by comparing its output with what the nlohmann library prints for the
 * same document at an indent of two. One helper walks a library document and replays it as writer
 * calls. Other tests drive the writer by hand to cover flushing, splicing and text that is not
 * UTF-8.
 */
#include "core/json_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tandrel {
namespace {

using Json = nlohmann::ordered_json;

// The library's document written value by value, as the verbs write theirs.
void writeThrough(JsonWriter& writer, const Json& value)
{
    // Objects and arrays call this function again for their members. Whatever is not an object,
    // array, string or boolean is written as a 64-bit integer, so the documents below contain no
    // null and no fractions.
    if (value.is_object()) {
        writer.beginObject();
        for (const auto& [key, member] : value.items()) {
            writer.key(key);
            writeThrough(writer, member);
        }
        writer.endObject();
    } else if (value.is_array()) {
        writer.beginArray();
        for (const Json& element : value)
            writeThrough(writer, element);
        writer.endArray();
    } else if (value.is_string()) {
        writer.string(value.get<std::string>());
    } else if (value.is_boolean()) {
        writer.boolean(value.get<bool>());
    } else {
        writer.number(value.get<std::int64_t>());
    }
}

TEST(JsonWriter, WritesTheBytesOfTheLibrarysLayout)
{
    const Json head = Json::parse(R"({"folder": "/a \"quoted\"\nfolder", "count": 3, "recursive": false,
        "nested": {"list": [1, [], {}], "empty": {}}})");
    Json odd = Json::object();
    // Every control, both quotes' neighbours, DEL, and multi-byte UTF-8 as it is.
    std::string controls;
    for (int c = 0; c < 0x20; ++c)
        controls += static_cast<char>(c);
    odd["controls"] = controls;
    odd["escapes \\ \""] = "back\\slash \"quote\" \x7f é 中 𝄞";
    // The last number is -(2^53 + 1), which a double cannot hold; a writer that went through one
    // would print a different last digit.
    odd["numbers"] = Json::array({0, -1, 4294967295, -9007199254740993});
    const std::vector<Json> documents = {
        Json::object(),
        head,
        odd,
        Json::parse(R"({"rows": [{"name": "a.dll", "strings": {}, "flags": ["debug", "patched"]},
            {"deep": {"deeper": [{"x": true}, []]}}, [], "text", {}]})"),
        Json::array(),
        Json::parse(R"([[[]], [{}], "a"])"),
    };
    for (const Json& document : documents) {
        JsonWriter writer;
        writeThrough(writer, document);
        EXPECT_EQ(writer.written(), document.dump(2));
    }
}

TEST(JsonWriter, HandsOnItsTextAtEachFlushAndSplicesMembersWrittenApart)
{
    std::string written;
    // The sink receives a view of the text and copies it at once.
    JsonWriter writer([&](std::string_view text) { written += text; });
    writer.beginObject();
    writer.key("rows");
    writer.beginArray();
    // A row's report written apart, before its row, as compare keeps it.
    JsonWriter keyed = JsonWriter::inObject(3);
    keyed.member("kind", "date");
    keyed.key("flags");
    keyed.beginArray();
    keyed.string("debug");
    keyed.endArray();
    writer.beginObject();
    writer.member("name", "a.dll");
    writer.members(keyed.written());
    writer.endObject();
    writer.flush();
    // A flush empties the buffer, so the next one hands on only what came after it and the joined
    // pieces hold the document once.
    EXPECT_EQ(writer.written(), "");
    writer.endArray();
    writer.endObject();
    writer.lineEnd();
    writer.flush();
    const Json expected = Json::parse(R"({"rows": [{"name": "a.dll", "kind": "date", "flags": ["debug"]}]})");
    EXPECT_EQ(written, expected.dump(2) + "\n");
}

TEST(JsonWriter, ATextThatIsNoUtf8KeepsItsBytesInBase64)
{
    JsonWriter writer;
    writer.beginObject();
    // E9 announces a sequence of three bytes, but a dot follows. The readable member shows U+FFFD
    // in its place, and a second member keeps the exact bytes.
    writer.text("name", "caf\xe9.dll");
    writer.text("plain", "café.dll");
    writer.endObject();
    const Json parsed = Json::parse(writer.written());
    EXPECT_EQ(parsed["name"], "caf\xEF\xBF\xBD.dll");
    EXPECT_EQ(parsed["name_base64"], "Y2Fm6S5kbGw=");
    EXPECT_EQ(parsed["plain"], "café.dll");
    EXPECT_FALSE(parsed.contains("plain_base64"));
}

} // namespace
} // namespace tandrel
