#include "core/version_list.h"

#include "core/differs.h"
#include "core/text.h"
#include "core/text_file.h"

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
    return text.find_first_of("\r\n") == std::string_view::npos && descriptionLength(text) <= maxDescriptionLength;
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

std::string ReadFirstLine(const std::string& path)
{
    TextFileReader reader(path);
    return reader.readLine();
}

void saveVersionList(const CellStore& cells, const std::string& path, std::string_view description)
{
    TextFileWriter writer(path);
    forEachVersionListLine(cells, description, [&](std::string_view line) { writer.writeLine(line); });
    writer.commit();
}

} // namespace tandrel
