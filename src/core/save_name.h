// The name proposed for a new version list: the scanned folder's name and a free number.
#pragma once

#include <string>

namespace tandrel {

// The last component of scannedFolder (empty for the root, at most 255 bytes), the
// first number 00 to 99 whose name no file in exeFolder has in any letter case, and
// ".csv"; 00 when all are taken. A folder of that name does not take the number.
std::string proposeSaveName(const std::string& scannedFolder, const std::string& exeFolder);
// The proposal's name with 00, asking no folder: for a folder that does not answer in time.
std::string firstSaveName(const std::string& scannedFolder);

} // namespace tandrel
