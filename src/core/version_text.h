// The text of the Version column for one file.
#pragma once

#include "core/fs.h"
#include "core/version/version_reader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tandrel {

// Formats a calendar date the way the user's short date format does.
using DateFormatter = std::function<std::string(const fs::LocalDate&)>;

struct ModuleText {
    // What the text is: with whether the file opened, what became of the file.
    enum class Kind {
        version, // opened and read: the text is its version
        date, // no version: the date of its last change stands, from the open file or, when
              // it would not open, from its folder entry
        unreadable, // neither: a fixed marker stands
    };

    // The file version as four numbers, or else the date of the file's last change,
    // or else a fixed marker when not even that can be read; never empty.
    std::string text;
    Kind kind = Kind::unreadable;
    // Why there is no version: the reader's reason, or the failed open's message.
    std::string reason;
    // errno of the failed open (ENOENT, folderErrorCode for a folder, ...); 0 when the file opened.
    int openError = 0;
    // The time of the last change the date shows, in seconds since 1970 (UTC).
    std::optional<std::int64_t> modifiedSeconds;
    // Opened, but neither a regular file nor a folder (a FIFO, a device): only then is it
    // worth asking the system again what it is.
    bool notAFile = false;

    bool opened() const { return openError == 0; }
    // Missing, a folder, a loop of links...: it did not open and has no date of its own to show.
    bool nothingToShow() const { return !opened() && kind == Kind::unreadable; }
};

// The kind's name in the command line's JSON and a baseline: "version", "date", "unreadable".
const char* kindName(ModuleText::Kind kind);
// The kind a name gives; nothing for any other text.
std::optional<ModuleText::Kind> kindNamed(std::string_view name);

// One open, one fstat, the reads the module needs and one close; the date comes
// from the fstat. Keeps no state, so that several threads may call it at once.
// folders, where given, holds the folders of a reading open (see fs::ModuleFolders).
ModuleText moduleText(const std::string& path, std::uint16_t userLanguage, const DateFormatter& formatDate,
                      fs::ModuleFolders* folders = nullptr);

// What moduleText reads of the file it opened, in place of the version alone, so that
// more of it (the details, a hash) comes from the same open: returns the version.
using OpenModuleReader = std::function<Found<FileVersion>(const fs::ModuleFile& file)>;
ModuleText moduleText(const std::string& path, const DateFormatter& formatDate, const OpenModuleReader& read,
                      fs::ModuleFolders* folders = nullptr);
// The same over a file the caller opened and keeps: file, or nothing and the open's errno.
ModuleText moduleTextOf(const std::string& path, const fs::ModuleFile* file, int openError,
                        const DateFormatter& formatDate, const OpenModuleReader& read);

// The text alone, for callers that show nothing else.
std::string versionText(const std::string& path, std::uint16_t userLanguage, const DateFormatter& formatDate);

} // namespace tandrel
