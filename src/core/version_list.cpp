#include "core/version_list.h"

#include "core/differs.h"
#include "core/text.h"
#include "core/text_file.h"

namespace tandrel {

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
