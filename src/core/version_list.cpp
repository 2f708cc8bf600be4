#include "core/version_list.h"

#include "core/differs.h"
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
    return {lowerAscii(trimControls(name)), trimControls(version.substr(0, maxListedVersionLength))};
}

std::string ReadFirstLine(const std::string& path, std::size_t keep)
{
    TextFileReader reader(path);
    std::string line;
    reader.readLine(line, keep);
    return line;
}

VersionListEntry readVersionListEntry(TextFileReader& reader, std::string& buffer)
{
    const std::size_t longestName = fs::longestPath();
    const DroppedPart dropped = reader.readLine(buffer, longestName + 1 + maxListedVersionLength);
    const auto comma = buffer.find(',');
    // Whatever lies behind the kept part is dropped by the parse too, unless the
    // name runs into it.
    const bool nameRunsOn = comma == std::string::npos ? dropped.hasComma : comma > longestName;
    if (dropped.bytes == 0 || !nameRunsOn)
        return ParseVersionListLine(buffer);
    buffer.resize(std::min(buffer.size(), longestName));
    return {lowerAscii(trimControls(buffer)) + "/", {}};
}

namespace {
bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}
} // namespace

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
                                 std::string_view description)
{
    TextFileWriter writer(path);
    forEachVersionListLine(cells, description, [&](std::string_view line) { writer.writeLine(line); });
    writer.commit();
    return rowsWrittenChanged(cells);
}

} // namespace tandrel
