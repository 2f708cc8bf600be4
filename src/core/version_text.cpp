#include "core/version_text.h"

#include "core/error.h"
#include "core/version/version_reader.h"

#include <cerrno>
#include <optional>

namespace tandrel {

namespace {

// Shown when a file has neither a version nor a date, so that the row is still marked.
constexpr const char* unreadableMarker = "unreadable";

} // namespace

ModuleText moduleText(const std::string& path, std::uint16_t userLanguage, const DateFormatter& formatDate,
                      fs::ModuleFolders* folders)
{
    return moduleText(
        path, formatDate,
        [userLanguage](const fs::ModuleFile& file) { return readFileVersion(file, userLanguage); }, folders);
}

ModuleText moduleText(const std::string& path, const DateFormatter& formatDate, const OpenModuleReader& read,
                      fs::ModuleFolders* folders)
{
    int err = 0;
    const auto file = folders ? folders->open(path, err) : fs::ModuleFile::open(path, err);
    return moduleTextOf(path, file ? &*file : nullptr, err, formatDate, read);
}

ModuleText moduleTextOf(const std::string& path, const fs::ModuleFile* file, int err,
                        const DateFormatter& formatDate, const OpenModuleReader& read)
{
    ModuleText result;
    std::optional<std::int64_t> modified;
    {
        // The system is asked of the file only when it has no version: a folder opens, and
        // fails its first read.
        if (file) {
            const auto version = read(*file);
            if (version)
                return {formatVersion(*version), ModuleText::Kind::version, {}, 0, {}};
            if (file->status().isDirectory) {
                err = folderErrorCode;
            } else {
                result.reason = version.reason;
                result.notAFile = !file->status().isRegular;
                modified = file->status().modifiedSeconds;
            }
        }
        if (!file || err == folderErrorCode) {
            result.openError = err;
            result.reason = err == folderErrorCode ? "is a folder" : userMessage(err, path);
            // A file the user may not read still has a date in its folder entry, as a
            // readable one without a version does; a missing one or a folder has none.
            if (err != ENOENT && err != folderErrorCode) {
                const auto status = fs::status(path);
                if (status && !status->isDirectory)
                    modified = status->modifiedSeconds;
            }
        }
    }
    const auto date = modified ? fs::localDate(*modified) : std::nullopt;
    result.text = date ? formatDate(*date) : std::string();
    result.kind = ModuleText::Kind::date;
    if (date)
        result.modifiedSeconds = modified;
    if (result.text.empty()) {
        result.text = unreadableMarker;
        result.kind = ModuleText::Kind::unreadable;
    }
    return result;
}

std::string versionText(const std::string& path, std::uint16_t userLanguage, const DateFormatter& formatDate)
{
    return moduleText(path, userLanguage, formatDate).text;
}

const char* kindName(ModuleText::Kind kind)
{
    switch (kind) {
    case ModuleText::Kind::version: return "version";
    case ModuleText::Kind::date: return "date";
    case ModuleText::Kind::unreadable: break;
    }
    return "unreadable";
}

std::optional<ModuleText::Kind> kindNamed(std::string_view name)
{
    for (const auto kind : {ModuleText::Kind::version, ModuleText::Kind::date, ModuleText::Kind::unreadable})
        if (name == kindName(kind))
            return kind;
    return std::nullopt;
}

} // namespace tandrel
