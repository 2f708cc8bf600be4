// The drive box's entries on Windows: each drive letter with its kind, which picks its icon.
#pragma once

#include <string>
#include <vector>

namespace tandrel {

enum class DriveKind { removable, fixed, network, cd, ram, unknown };

struct Drive {
    std::string root; // "C:\"
    DriveKind kind = DriveKind::unknown;
    // What the box shows: the letter in lower case and its colon, "c:".
    std::string label() const;
};

// The kind of the drive at root, as the system reports it at this moment.
DriveKind driveKind(const std::string& root);
// The given roots, each with its kind.
std::vector<Drive> describeDrives(const std::vector<std::string>& roots);

} // namespace tandrel
