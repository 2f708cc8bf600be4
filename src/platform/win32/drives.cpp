#include "platform/win32/drives.h"

#include "core/wide_text.h"

#include <windows.h>

namespace tandrel {

std::string Drive::label() const
{
    std::string shown = root;
    if (shown.size() >= 2 && shown[1] == ':') {
        shown.resize(2);
        if (shown[0] >= 'A' && shown[0] <= 'Z')
            shown[0] = static_cast<char>(shown[0] - 'A' + 'a');
    }
    return shown;
}

DriveKind driveKind(const std::string& root)
{
    // Asks nothing of the medium, so an empty CD drive or a lost share answers at once.
    switch (GetDriveTypeW(toWide(root).c_str())) {
    case DRIVE_REMOVABLE: return DriveKind::removable;
    case DRIVE_FIXED: return DriveKind::fixed;
    case DRIVE_REMOTE: return DriveKind::network;
    case DRIVE_CDROM: return DriveKind::cd;
    case DRIVE_RAMDISK: return DriveKind::ram;
    default: return DriveKind::unknown;
    }
}

std::vector<Drive> describeDrives(const std::vector<std::string>& roots)
{
    std::vector<Drive> drives;
    drives.reserve(roots.size());
    for (const auto& root : roots)
        drives.push_back({root, driveKind(root)});
    return drives;
}

} // namespace tandrel
