// The version-list file dialogs and the description window that goes with them.
#include "versionlist/list_dialogs.h"

#include "app/form1.h"
#include "core/fs.h"
#include "core/saved_list.h"
#include "core/version_list.h"
#include "platform/background_listing.h"
#include "platform/error_report.h"
#include "platform/status_box.h"
#include "versionlist/info.h"

namespace tandrel {

namespace {

// The list folder of an installed program is made on the first save; until then a dialog
// starts in the nearest folder above it that exists.
std::string existingFolderAtOrAbove(const FolderSource& source, std::string folder)
{
    const auto isFolder = [&](const std::string& path) {
        const auto status = source.status(path);
        return status && status->isDirectory;
    };
    while (!isFolder(folder) && fs::folderOf(folder) != folder && !fs::folderOf(folder).empty())
        folder = fs::folderOf(folder);
    return folder;
}

// What the description window shows of the saved list at path; nothing when no file is there.
std::optional<std::string> firstLineOf(const FolderSource& source, const std::string& path)
{
    const auto entry = source.status(path);
    if (path.empty() || !entry || !entry->isRegular)
        return std::nullopt;
    // The box shows at most maxLength characters of at most four bytes each.
    return savedListDescription(path, 4 * maxDescriptionLength);
}

} // namespace

VersionListDialogs::VersionListDialogs(TForm1& form) : form_(form) {}

std::string VersionListDialogs::answeringFolder(const std::string& folder)
{
    // Asked on a thread of its own: Qt's dialog asks its folder on the window's thread, and a
    // share that does not answer at once gets the home folder instead.
    auto found =
        probing_.start([source = folderSource(), folder] { return existingFolderAtOrAbove(source, folder); },
                       {}, listingPatience());
    probing_.drop();
    return found ? *found : fs::homeFolder();
}

void VersionListDialogs::showFirstLineOf(const std::string& path)
{
    // Read on a thread of its own, as the file may lie on a dead share; a later selection
    // drops the reading of an earlier one.
    const auto show = [](const std::optional<std::string>& line) {
        if (line)
            showDescriptionLine(*line);
    };
    const auto line =
        preview_.start([source = folderSource(), path] { return firstLineOf(source, path); },
                       [show](std::optional<std::optional<std::string>> late, std::exception_ptr error) {
                           guarded([&] {
                               if (error)
                                   std::rethrow_exception(error);
                               show(*late);
                           });
                       },
                       listingPatience());
    if (line)
        show(*line);
}

void VersionListDialogs::abort()
{
    if (saving_.pending())
        saveStopped_->store(true);
    saving_.drop();
    deferredLoad_.clear();
    deferredList_.reset();
    if (reading_.pending()) {
        reading_.drop();
        form_.Status->setText(statusBefore_);
    }
}

void TForm1::DialogShow(Object*)
{
    versionLists().dropFirstLine();
    versionLists().showDescriptionBesideDialog();
}

void TForm1::DialogClose(Object*)
{
    versionLists().dropFirstLine();
    versionLists().takeDescriptionBack();
}

void TForm1::OpenDialogSelectionChange(Object*)
{
    versionLists().showFirstLineOf(versionLists().openDialogCurrent());
}

} // namespace tandrel
