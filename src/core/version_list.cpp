#include "core/version_list.h"

#include "core/differs.h"
#include "core/error.h"
#include "core/fs.h"
#include "core/text.h"
#include "core/text_file.h"

#include <algorithm>

namespace tandrel {

std::size_t descriptionLength(std::string_view text)
{
    if (!isValidUtf8(text))
        return text.size();
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

bool fitsAsDescription(std::string_view text)
{
    // A Ctrl+Z would end the list's text right there.
    return text.find_first_of("\r\n\x1a") == std::string_view::npos
        && descriptionLength(text) <= maxDescriptionLength;
}

std::string FormatVersionListLine(std::string_view name, std::string_view version)
{
    std::string line;
    line.reserve(name.size() + 1 + version.size());
    line.append(name).append(1, ',').append(version);
    return line;
}

VersionListEntry ParseVersionListLine(std::string_view line)
{
    const auto comma = line.find(',');
    std::string_view name;
    std::string_view version = line;
    if (comma != std::string_view::npos) {
        name = line.substr(0, comma);
        version = line.substr(comma + 1);
    }
    // The version is cut before it is trimmed, so blanks in front of it use up part of the 255
    // characters.
    return {lowerAscii(trimControls(name)), trimControls(version.substr(0, maxListedVersionLength))};
}

std::string ReadFirstLine(const std::string& path, std::size_t keep)
{
    TextFileReader reader(path);
    std::string line;
    reader.readLine(line, keep);
    return line;
}

namespace {

bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// Splits a line as ParseVersionListLine does, piece by piece as it is read: the name's
// blanks are trimmed before anything is cut, so that memory stays bounded however long
// the line, and a name is kept whole up to a length no path reaches.
class EntryParse {
public:
    // name holds the kept name; its storage is reused from line to line.
    EntryParse(std::size_t longestName, std::string& name) : longest_(longestName), name_(name)
    {
        name_.clear();
    }

    void take(std::string_view piece)
    {
        if (head_.size() < maxListedVersionLength)
            head_.append(piece.substr(0, maxListedVersionLength - head_.size()));
        if (!inVersion_) {
            const auto comma = piece.find(',');
            takeName(piece.substr(0, comma));
            if (comma == std::string_view::npos)
                return;
            inVersion_ = true;
            piece.remove_prefix(comma + 1);
        }
        if (version_.size() < maxListedVersionLength)
            version_.append(piece.substr(0, maxListedVersionLength - version_.size()));
    }

    VersionListEntry entry() const
    {
        if (!inVersion_)
            return {{}, trimControls(head_)};
        std::string name = lowerAscii(name_);
        // Cut, with a "/" that no file name holds, so that it matches no row; the hash of
        // the whole keeps two such names apart.
        if (cut_) {
            static constexpr char digits[] = "0123456789abcdef";
            name += '/';
            for (int shift = 60; shift >= 0; shift -= 4)
                name += digits[(hash_ >> shift) & 15];
        }
        return {std::move(name), trimControls(version_)};
    }

private:
    void takeName(std::string_view part)
    {
        for (const char c : part) {
            if (isBlankOrControl(c)) {
                if (started_ && blanks_++ <= longest_)
                    run_ += c;
                continue;
            }
            // Blanks inside the name stay; those before and after it go.
            if (blanks_ > 0) {
                keep(run_);
                if (blanks_ > run_.size())
                    hashCount(blanks_);
                run_.clear();
                blanks_ = 0;
            }
            keep({&c, 1});
            started_ = true;
        }
    }

    void keep(std::string_view bytes)
    {
        for (const char c : bytes) {
            const auto lower = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            hash_ = (hash_ ^ lower) * 0x100000001b3;
        }
        if (cut_)
            return;
        const std::size_t room = longest_ - name_.size();
        name_.append(bytes.substr(0, room));
        cut_ = bytes.size() > room;
    }

    void hashCount(std::uint64_t count)
    {
        for (int i = 0; i < 8; ++i)
            hash_ = (hash_ ^ ((count >> (8 * i)) & 0xff)) * 0x100000001b3;
    }

    std::size_t longest_;
    std::string head_; // the line's first bytes: the version of a line without a comma
    std::string& name_;
    std::string run_; // blanks after the name so far, inside it if more of it follows
    std::uint64_t blanks_ = 0;
    std::uint64_t hash_ = 0xcbf29ce484222325;
    std::string version_;
    bool started_ = false;
    bool inVersion_ = false;
    bool cut_ = false;
};

} // namespace

VersionListEntry readVersionListEntry(TextFileReader& reader, std::string& buffer)
{
    EntryParse parse(fs::longestPath(), buffer);
    reader.readLinePieces([&](std::string_view piece) { parse.take(piece); });
    return parse.entry();
}

std::string listField(std::string_view text)
{
    const auto needsChange = [&](std::size_t i) {
        return endsListLine(text[i]) || ((i == 0 || i + 1 == text.size()) && isBlankOrControl(text[i]));
    };
    std::size_t i = 0;
    while (i < text.size() && !needsChange(i))
        ++i;
    if (i == text.size())
        return std::string(text);
    std::string out(text.substr(0, i));
    for (; i < text.size(); ++i) {
        if (!needsChange(i)) {
            out += text[i];
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        out += "//";
        out += static_cast<char>('0' + (byte >> 6));
        out += static_cast<char>('0' + ((byte >> 3) & 7));
        out += static_cast<char>('0' + (byte & 7));
    }
    return out;
}

std::vector<int> rowsWrittenChanged(const CellStore& cells)
{
    std::vector<int> rows;
    for (int row = firstDataRow; row < cells.rowCount(); ++row) {
        const std::string& name = cells.cell(fileNameColumn, row);
        const std::string& version = cells.cell(versionColumn, row);
        // Comparing lengths is enough, because every replaced byte grows to four and none is
        // removed.
        if (listField(name).size() != name.size() || listField(version).size() != version.size())
            rows.push_back(row);
    }
    return rows;
}

std::string descriptionLine(std::string_view description)
{
    std::string line(description);
    for (char& c : line)
        if (endsListLine(c))
            c = ' ';
    return line;
}

WrittenRow versionListLine(std::string_view name, std::string_view version)
{
    const std::string nameField = listField(name);
    const std::string versionField = listField(version);
    return {FormatVersionListLine(nameField, versionField),
            nameField.size() != name.size() || versionField.size() != version.size()};
}

std::vector<int> saveVersionList(const CellStore& cells, const std::string& path,
                                 std::string_view description, const std::function<bool()>& stopped)
{
    TextFileWriter writer(path);
    forEachVersionListLine(cells, description, [&](std::string_view line) { writer.writeLine(line); });
    // The writer's end removes the temporary.
    if (stopped && stopped())
        throw Error("The save was aborted");
    writer.commit();
    return rowsWrittenChanged(cells);
}

} // namespace tandrel
