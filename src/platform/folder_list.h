// The folder list: the current folder's ancestors from the root, then its subfolders.
// Double-click or Enter on an entry enters that folder.
#pragma once

#include "core/fs.h"
#include "platform/control.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tandrel {

class FolderList : public Control {
public:
    // Starts at the process's current folder: its ancestors at once, its subfolders once listed.
    explicit FolderList(Control* parent = nullptr);

    // A full path, with a trailing separator only at the root.
    const std::string& directory() const;
    // Lists the folder on a thread of its own and enters it once listed: calls the change
    // handler only when it is another folder (compared as the file system compares). When
    // the listing comes within listingPatience() all that is done here, and a folder that
    // cannot be entered throws IoError. Otherwise the list stays where it is meanwhile, and
    // a failure is reported when it comes, followed by the choice-failed handler. A later
    // choice supersedes one still being listed. An empty text changes nothing.
    void setDirectory(const std::string& folder);
    // The same for the folder path names, or the folder of the file it names.
    void setDirectoryOf(const std::string& path);
    // Whether a folder's listing, the start folder's included, is still to come.
    bool listing() const;
    // Whether a folder was chosen since the list started, entered or not.
    bool chosen() const;
    // The listing of directory() its last change was made from, once: the file list is
    // filled from it rather than listing the folder again. Nothing once taken.
    std::optional<std::vector<fs::DirEntry>> takeListing();

    void setOnChange(std::function<void()> handler);
    // A choice that went on without its listing could not be entered: reported, and the
    // list back on its folder.
    void setOnChoiceFailed(std::function<void()> handler);
};

} // namespace tandrel
