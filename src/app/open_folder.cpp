// Opening a folder from outside the window: the command line, and drops on the window.
#include "app/form1.h"
#include "core/fs.h"
#include "core/text.h"
#include "platform/background_listing.h"
#include "platform/error_report.h"
#include "platform/folder_list.h"
#include "versionlist/list_dialogs.h"

#include <optional>

namespace tandrel {

namespace {

// Named as a version list or a baseline is.
bool hasListName(const std::string& path)
{
    const std::string name = fs::lastComponent(path);
    const auto endsWith = [&](std::string_view extension) {
        return name.size() > extension.size()
            && equalsIgnoringAsciiCase(std::string_view(name).substr(name.size() - extension.size()),
                                       extension);
    };
    return endsWith(".csv") || endsWith(".json");
}

// A version list or a baseline, by its name: either compares when dropped.
bool isVersionListFile(const FolderSource& source, const std::string& path)
{
    if (!hasListName(path))
        return false;
    const auto found = source.status(path);
    return found && found->isRegular;
}

} // namespace

void TForm1::openFolder(const std::string& path)
{
    // Anything but an existing non-folder is tried as a folder, so that a missing one is
    // reported, not replaced by its parent.
    DirectoryList->setDirectoryOf(path);
}

void TForm1::startIn(const std::string& path)
{
    guarded([&] { openFolder(path); });
    if (!hasListName(path))
        return;
    // A list named starts the window in its folder, which openFolder enters, and is compared
    // with once that folder is scanned, as a drop of it would be. Asked as a drop is: a drop
    // made meanwhile supersedes it.
    const auto compare = [this, path](bool isList) {
        if (isList)
            versionLists().loadAfterScanOf(fs::folderOf(fs::normalFolder(path)), path);
    };
    guarded([&] {
        const auto isList =
            dropCheck_.start([source = folderSource(), path] { return isVersionListFile(source, path); },
                             [compare](std::optional<bool> later, std::exception_ptr error) {
                                 guarded([&] {
                                     if (error)
                                         std::rethrow_exception(error);
                                     compare(*later);
                                 });
                             },
                             listingPatience());
        if (isList)
            compare(*isList);
    });
}

void TForm1::openDropped(const std::string& path)
{
    // Whether it is a list is asked away from the window, as a stat may hang on a dead share;
    // a later drop supersedes one still being asked about.
    const auto open = [this, path](bool isList) {
        if (isList)
            versionLists().load(path);
        else
            openFolder(path);
    };
    guarded([&] {
        const auto isList =
            dropCheck_.start([source = folderSource(), path] { return isVersionListFile(source, path); },
                             [open](std::optional<bool> later, std::exception_ptr error) {
                                 guarded([&] {
                                     if (error)
                                         std::rethrow_exception(error);
                                     open(*later);
                                 });
                             },
                             listingPatience());
        if (isList)
            open(*isList);
    });
}

} // namespace tandrel
