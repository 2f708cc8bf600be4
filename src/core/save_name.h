// The name proposed for a new version list: the scanned folder's name and a free number.
#pragma once

#include <string>
#include <string_view>

namespace tandrel {

// The last component of scannedFolder (empty for the root, at most 255 bytes), the
// first number 00 to 99 whose name no file in exeFolder has in any letter case, and
// the extension (".csv" for a version list, ".json" for a baseline); 00 when all are taken.
// A folder of that name does not take the number.
std::string proposeSaveName(const std::string& scannedFolder, const std::string& exeFolder,
                            std::string_view extension = ".csv");
// The proposal's name with 00, asking no folder: for a folder that does not answer in time.
std::string firstSaveName(const std::string& scannedFolder, std::string_view extension = ".csv");

} // namespace tandrel
