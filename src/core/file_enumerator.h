// Lists the files of one folder that match a file-type mask.
#pragma once

#include "core/fs.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

// The executable modules Tandrel lists unless another filter is chosen.
inline constexpr const char* defaultModuleMask = "*.exe;*.dll;*.drv;*.ocx;*.vxd";

// "*" and "?" only, without regard to the letter case of A to Z.
bool wildcardMatch(std::string_view pattern, std::string_view name);

// Patterns separated by ";", taken as they stand (no blanks trimmed); empty ones match nothing.
std::vector<std::string> splitMask(std::string_view mask);

// Without regard to the letter case of A to Z, then byte by byte for names that differ
// only in case, so the order never depends on the order found.
void sortFileNames(std::vector<std::string>& names);

// Regular files only, hidden ones (by the system's rule) left out, each file once,
// sorted without regard to letter case and then byte by byte.
// Throws IoError when the folder cannot be read.
std::vector<std::string> listMatchingFiles(const std::string& folder, std::string_view mask);
// The same names from a listing of the folder already made, so that it is listed once.
std::vector<std::string> matchingFileNames(std::vector<fs::DirEntry> entries, std::string_view mask);
// The folders of a listing (links to folders too), hidden ones left out as hidden files are,
// in listMatchingFiles' order.
std::vector<std::string> visibleFolderNames(const std::vector<fs::DirEntry>& entries);

class IoError;
// Told of a subfolder that cannot be read: its path relative to the top folder, and why.
using UnreadableFolder = std::function<void(const std::string& relative, const IoError& error)>;

// Every matching file under folder as a path relative to it, joined with "/": a folder's
// files in listMatchingFiles' order, then each of its subfolders in that order, in full.
// Hidden folders are left out as hidden files are, and links to folders are not followed,
// and a folder reached before by another path (a bind mount: the same device and file
// number) is walked only where it was first reached, so no folder is listed twice and no
// loop is walked. A subfolder that cannot be read is
// told to unreadable and skipped; the top folder's failure throws IoError.
std::vector<std::string> listMatchingFilesRecursive(const std::string& folder, std::string_view mask,
                                                    const UnreadableFolder& unreadable);

} // namespace tandrel
