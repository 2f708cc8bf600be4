// Saving the grid as a version list.
#include "app/form1.h"
#include "core/error.h"
#include "core/fs.h"
#include "core/save_name.h"
#include "core/version_list.h"
#include "platform/background_listing.h"
#include "platform/error_report.h"
#include "platform/file_list.h"
#include "platform/string_grid.h"
#include "versionlist/info.h"
#include "versionlist/list_dialogs.h"

#include <memory>

namespace tandrel {

void TForm1::SaveBtnClick(Object*)
{
    VersionListDialogs& lists = versionLists();
    // One save at a time: a second, to the same file, would find it held by the first.
    if (lists.saving())
        throw Error("The list is still being saved to " + lists.savingTo());
    const VersionListDialogs::SaveNames names =
        lists.proposeName(FileListBox->directory(), places_.mode == PlacesMode::installed);
    setDescriptionWindow("info (type in 1 line descriptive info for file)", true);
    const std::optional<std::string> chosen = lists.runSaveDialog(names);
    if (!chosen)
        return;
    const std::string& path = *chosen;
    // The folder as it is now, not the grid: the hashes are read anew, and a baseline is
    // what the command line's scan writes of the folder.
    if (lists.baselineChosen())
        lists.saveBaseline({FileListBox->directory(), FileListBox->mask(), false, descriptionLine()}, path);
    // During a scan this is the grid as it stands: rows yet to come are a lone comma.
    else
        lists.save(DataGrid->cells(), path, descriptionLine());
}

VersionListDialogs::SaveNames VersionListDialogs::proposeName(const std::string& scanned, bool makeFolder)
{
    // Asked on a thread of its own, as the folder may lie on a dead share: one that does not
    // answer at once leaves the first number, and the dialog opens without waiting.
    auto names = proposing_.start(
        [propose = folderSource().proposeName, scanned, folder = folder_, makeFolder] {
            // Made when first needed; when it cannot be, the dialog still lets the user save elsewhere.
            if (makeFolder) {
                try {
                    fs::makeFolders(folder);
                } catch (const IoError&) {
                }
            }
            return SaveNames{propose(scanned, folder, ".csv"), propose(scanned, folder, ".json")};
        },
        {}, listingPatience());
    proposing_.drop();
    proposed_ = names ? *names : SaveNames{firstSaveName(scanned, ".csv"), firstSaveName(scanned, ".json")};
    return proposed_;
}

void VersionListDialogs::save(const CellStore& cells, const std::string& path, const std::string& description)
{
    // A copy: the grid may change while the file is written.
    auto grid = std::make_shared<const CellStore>(cells);
    startSave(
        [write = folderSource().saveList, grid, path, description](const std::function<bool()>& stopped) {
            const std::vector<int> changed = write(*grid, path, description, stopped);
            if (changed.empty())
                return std::string();
            // Saved, but the user must know which rows will not compare equal.
            constexpr std::size_t named = 10;
            std::string message = "The list is saved, but " + std::to_string(changed.size())
                + (changed.size() == 1 ? " name holds" : " names hold")
                + " a line end or a blank at an end, written as '//' and its octal code; such a row "
                  "shows as a difference on the next compare:";
            for (std::size_t i = 0; i < changed.size() && i < named; ++i)
                message += (i ? ", " : " ") + listField(grid->cell(fileNameColumn, changed[i]));
            if (changed.size() > named)
                message += " and " + std::to_string(changed.size() - named) + " more";
            return message;
        },
        path);
}

void VersionListDialogs::saveBaseline(const BaselineHead& head, const std::string& path)
{
    startSave(
        [write = folderSource().saveBaseline, head, path](const std::function<bool()>& stopped) {
            const std::vector<UnreadModule> unread = write(head, path, stopped);
            if (unread.empty())
                return std::string();
            // Written all the same, as the command line writes them: such a row will not
            // compare as the same module.
            constexpr std::size_t named = 10;
            std::string message = "The baseline is saved, but " + std::to_string(unread.size())
                + (unread.size() == 1 ? " module" : " modules") + " could not be read whole:";
            for (std::size_t i = 0; i < unread.size() && i < named; ++i)
                message += (i ? "; " : " ") + unread[i].name + ": " + unread[i].error.what();
            if (unread.size() > named)
                message += " and " + std::to_string(unread.size() - named) + " more";
            return message;
        },
        path);
}

void VersionListDialogs::startSave(std::function<std::string(const std::function<bool()>& stopped)> write,
                                   const std::string& path)
{
    const auto saved = [](const std::string& warning) {
        if (!warning.empty())
            reportWarning(warning);
    };
    savingTo_ = path;
    saveStopped_ = std::make_shared<std::atomic<bool>>(false);
    const auto warning =
        saving_.start([write = std::move(write),
                       stopped = saveStopped_] { return write([stopped] { return stopped->load(); }); },
                      [saved](std::optional<std::string> late, std::exception_ptr error) {
                          guarded([&] {
                              if (error)
                                  std::rethrow_exception(error);
                              saved(*late);
                          });
                      },
                      listingPatience());
    if (warning)
        saved(*warning);
}

} // namespace tandrel
