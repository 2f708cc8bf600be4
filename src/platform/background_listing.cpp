/*
 * Holds two process-wide settings: the functions that reach the file system, and how long a list
 * waits for its listing. A replacement is stored as given; folderSource() fills its empty members
 * when next called.
 */
#include "platform/background_listing.h"

#include "core/save_name.h"
#include "core/short_date.h"
#include "core/version_list.h"

namespace tandrel {

namespace {
// A local folder of a hundred thousand entries is listed well within this.
std::chrono::milliseconds patience = std::chrono::milliseconds(50);

FolderSource& source()
{
    static FolderSource current;
    return current;
}
} // namespace

// Returns the one shared object, not a copy: a later setFolderSource() changes what a kept
// reference sees.
const FolderSource& folderSource()
{
    FolderSource& s = source();
    if (!s.list)
        s.list = [](const std::string& folder) { return fs::listFolder(folder); };
    if (!s.check)
        s.check = fs::checkFolderReadable;
    if (!s.status)
        s.status = fs::status;
    if (!s.readList)
        s.readList = readSavedListWhole;
    if (!s.saveList)
        s.saveList = saveVersionList;
    if (!s.proposeName)
        s.proposeName = [](const std::string& scanned, const std::string& folder,
                           std::string_view extension) {
            return proposeSaveName(scanned, folder, extension);
        };
    if (!s.saveBaseline)
        s.saveBaseline = [](const BaselineHead& head, const std::string& path,
                            const std::function<bool()>& stopped) {
            // shortDateText is bound here because the member's signature has no place for it.
            return saveHashedBaseline(head, path, shortDateText, stopped);
        };
    return s;
}

void setFolderSource(FolderSource replacement)
{
    // Replaces the whole set: passing only list also discards a check set earlier.
    source() = std::move(replacement);
}

std::chrono::milliseconds listingPatience()
{
    return patience;
}

void setListingPatience(std::chrono::milliseconds wait)
{
    patience = wait;
}

} // namespace tandrel
