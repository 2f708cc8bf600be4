#include "platform/background_listing.h"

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

const FolderSource& folderSource()
{
    FolderSource& s = source();
    if (!s.list)
        s.list = [](const std::string& folder) { return fs::listFolder(folder); };
    if (!s.check)
        s.check = fs::checkFolderReadable;
    if (!s.status)
        s.status = fs::status;
    return s;
}

void setFolderSource(FolderSource replacement)
{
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
