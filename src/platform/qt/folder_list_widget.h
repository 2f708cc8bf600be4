// The Qt widget behind FolderList (platform/folder_list.h), which says what it does; tests reach it
// through widgetOf().
#pragma once

#include "core/fs.h"
#include "platform/background_listing.h"

#include <QListWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandrel {

class FolderListWidget : public QListWidget {
    Q_OBJECT
public:
    // The item data under which each entry keeps its full path (bytes) and its depth.
    static constexpr int PathRole = Qt::UserRole;
    static constexpr int DepthRole = Qt::UserRole + 1;
    static constexpr int indentPerLevel = 8;

    // A folder listed with its visible subfolders sorted; nothing for one only checked.
    struct Listed {
        std::string folder;
        std::optional<std::vector<fs::DirEntry>> entries;
        std::vector<std::string> subfolders;
    };

    // Starts at the process's current folder: its ancestors at once, its subfolders once listed.
    explicit FolderListWidget(QWidget* parent = nullptr);

    // A full path, with a trailing separator only at the root.
    const std::string& directory() const { return directory_; }
    // Lists the folder on a thread of its own and enters it once listed: emits changed()
    // only when it is another folder (compared as the file system compares). When the
    // listing comes within listingPatience() all that is done here, and a folder that
    // cannot be entered throws IoError. Otherwise the list stays where it is meanwhile,
    // and a failure is reported when it comes, followed by choiceFailed(). A later choice
    // supersedes one still being listed. An empty text changes nothing.
    void setDirectory(const std::string& folder);
    // The same for the folder path names, or the folder of the file it names.
    void setDirectoryOf(const std::string& path);
    // Whether a folder's listing, the start folder's included, is still to come.
    bool listing() const { return task_.pending(); }
    // Whether a folder was chosen since the list started, entered or not.
    bool chosen() const { return chosen_; }
    // The listing of directory() its last change was made from, once: the file list is
    // filled from it rather than listing the folder again. Nothing once taken.
    std::optional<std::vector<fs::DirEntry>> takeListing() { return std::exchange(listing_, std::nullopt); }

signals:
    void changed();
    // A choice that went on without its listing could not be entered: reported, and the
    // list back on its folder.
    void choiceFailed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void enterItem(const QListWidgetItem* item);
    void choose(const std::string& path, bool fileStandsForItsFolder);
    void enter(Listed listed);
    void failedLater(std::exception_ptr error);
    void fill(const std::vector<std::string>& subfolders);
    std::string directory_;
    int folderRow_ = 0; // the entry of directory_ itself
    std::optional<std::vector<fs::DirEntry>> listing_;
    bool subfoldersShown_ = false; // not while the start folder is still being listed
    bool chosen_ = false;
    BackgroundTask<Listed> task_;
};

class FolderList;
FolderListWidget* widgetOf(const FolderList* control);

} // namespace tandrel
