// JSON written as it is made, laid out two blanks a level with members in the order written:
// the same bytes as the JSON library's dump(2) of the same document, without the document.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tandrel {

class JsonWriter {
public:
    // Where the text goes: out grows as values are written, and flush() hands it on.
    using Write = std::function<void(std::string_view)>;
    explicit JsonWriter(Write write = {});

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // An object's member: its key, then one value or container.
    void key(std::string_view name);

    // A string's bytes as they are where they are valid UTF-8; every other byte U+FFFD.
    void string(std::string_view bytes);
    void number(std::int64_t value);
    void boolean(bool value);

    template <class T>
    void member(std::string_view name, const T& value)
    {
        key(name);
        write(value);
    }
    // A text's bytes: as string() writes it, and where it is no valid UTF-8 its exact bytes
    // in base64 under name + "_base64" too.
    void text(std::string_view name, std::string_view bytes);

    // The members text() and member() wrote on another writer begun with inObject(), into the
    // object open here, which already has a member: its text as it stands.
    void members(std::string_view written);
    // A writer whose text is members of an object at depth levels that already has one, for
    // members() to take later: a report of a row kept until its row is written.
    static JsonWriter inObject(int depth);

    // After the document: the line end that ends it as a line of text.
    void lineEnd() { out_ += '\n'; }

    // The text written since the last flush.
    const std::string& written() const { return out_; }
    // Hands the text written to the Write given, then forgets it.
    void flush();

private:
    void write(std::string_view value) { string(value); }
    void write(const char* value) { string(value); }
    void write(const std::string& value) { string(value); }
    void write(bool value) { boolean(value); }
    void write(std::int64_t value) { number(value); }
    void write(std::uint32_t value) { number(value); }
    void write(int value) { number(value); }
    // Before a value: after a key, nothing; in an array or at the top, its place.
    void beforeValue();
    // The string's text in quotes, escaped as the library escapes it.
    void quoted(std::string_view bytes);
    void newLine(int depth);
    void open(char bracket);
    void close(char bracket);

    Write write_;
    std::string out_;
    // Per open level, whether it holds anything yet: bit d for depth d + 1.
    std::uint64_t filled_ = 0;
    int depth_ = 0;
    bool afterKey_ = false;
};

} // namespace tandrel
