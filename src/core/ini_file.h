// An INI file of section headers and key=value lines, read and written one key at a time.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

// Every call reads or rewrites the file itself; nothing is kept open or cached between calls,
// so several copies of the program can share one file. Section and key names match without
// regard to the letter case of A to Z. A write changes only the line of its key and leaves
// every other byte of the file as it was.
struct IniKey {
    std::string_view section;
    std::string_view key;
};

struct IniValue {
    std::string section;
    std::string key;
    std::string value;
};

class IniFile {
public:
    // How long a write waits for another copy's write of the same file to end.
    static constexpr std::chrono::milliseconds writerPatience{2000};

    // The longest value a read returns; longer values are cut.
    static constexpr std::size_t maxValueLength = 1023;

    // A relative path is made absolute against the current folder at once.
    explicit IniFile(std::string path);

    // The file's full path.
    const std::string& path() const { return path_; }

    // The key's value with the blanks around it trimmed, cut to maxValueLength; the fallback
    // when the file, the section or the key is missing.
    std::string readString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // The key's value converted by toInteger; the fallback when it is missing or does not convert.
    int readInteger(std::string_view section, std::string_view key, int fallback) const;
    // The values of keys, in their order, from one reading of the file; nothing for a key that
    // is missing. A missing file, or anything but a regular file, holds no keys. Throws
    // Error("Unable to read " + path()) when the file is there but cannot be read whole.
    std::vector<std::optional<std::string>> readKeys(std::span<const IniKey> keys) const;

    // Sets the key, creating the file, the section or the key where missing. Throws
    // Error("Unable to write to " + path()) when the file cannot be written; the file then
    // keeps its old content.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    // Writes the value in plain decimal.
    void writeInteger(std::string_view section, std::string_view key, int value);
    // Sets every key as writeString does, in one rewrite of the file: either all are written
    // or none. Keys are set in their order; new keys of one section follow each other.
    void writeStrings(std::span<const IniValue> values);

    // Decimal with an optional sign in the 32-bit signed range, or "$" (or "0x") and one to
    // eight significant hexadecimal digits taken as a signed 32-bit pattern; leading blanks are
    // skipped. Anything else, trailing blanks included, gives the fallback.
    static int toInteger(std::string_view text, int fallback);

    // Whether a value written reads back as it was (up to maxValueLength): it holds no line
    // end and no blank at either end.
    static bool canHold(std::string_view value);

private:
    std::string path_;
};

} // namespace tandrel
