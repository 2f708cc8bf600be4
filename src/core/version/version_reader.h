// Finds the fixed file version in the version resource of a PE, NE or LE module.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tandrel {

struct FileVersion {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t release = 0;
    std::uint16_t build = 0;
    bool operator==(const FileVersion&) const = default;
};

// Either a version or a short reason why there is none ("not a module", ...).
struct VersionLookup {
    std::optional<FileVersion> version;
    std::string reason;
};

// userLanguage is a Windows language id (0x0409 for US English), used to pick among
// the languages of the version resource the way the system does.
VersionLookup readFileVersion(const std::string& path, std::uint16_t userLanguage);

// "%d.%d.%d.%d": major, minor, release, build.
std::string formatVersion(const FileVersion& version);

} // namespace tandrel
