#include "core/version_text.h"

#include "core/version/version_reader.h"

namespace tandrel {

namespace {

// Shown when a file has neither a version nor a date, so that the row is still marked.
constexpr const char* unreadableMarker = "unreadable";

} // namespace

std::string versionText(const std::string& path, std::uint16_t userLanguage, const DateFormatter& formatDate)
{
    const auto version = readFileVersion(path, userLanguage);
    if (version)
        return formatVersion(*version);
    const auto status = fs::status(path);
    if (!status || status->isDirectory)
        return unreadableMarker;
    const auto date = fs::localDate(status->modifiedSeconds);
    if (!date)
        return unreadableMarker;
    std::string text = formatDate(*date);
    return text.empty() ? unreadableMarker : text;
}

} // namespace tandrel
