// The Qt widget behind FileList (platform/file_list.h), which says what it does; tests reach it
// through widgetOf().
#pragma once

#include "core/fs.h"
#include "platform/background_listing.h"

#include <QListView>

#include <string>
#include <vector>

namespace tandrel {

class FileListWidget : public QListView {
    Q_OBJECT
public:
    // Starts at the process's current folder with the default module mask, empty until
    // its first read: the window fills it from the folder list's listing.
    explicit FileListWidget(QWidget* parent = nullptr);

    // A full path, with a trailing separator only at the root.
    const std::string& directory() const { return directory_; }
    const std::string& mask() const { return mask_; }
    int count() const { return static_cast<int>(names_.size()); }
    // The bare name as found; throws Error("List index out of bounds (k)") outside 0..count-1.
    const std::string& item(int k) const;

    // Every re-read lists the folder on a thread of its own. One that comes within
    // listingPatience() is done before the call returns, and a folder that cannot be read
    // throws IoError then, before anything changes. Otherwise the list stays as it is
    // meanwhile; a failure is reported when it comes, followed by readFailed(), and
    // changes nothing either. A later re-read or applyListing() supersedes it.

    // Re-reads when the text differs (letter case counted) or a re-read is still to come.
    // The mask is taken only when the re-read succeeds, so that choosing it again retries.
    void setMask(const std::string& mask);
    // Takes the mask for the next re-read without reading now.
    void setMaskForNextRead(const std::string& mask);
    // Does nothing when root is the volume of the list's folder; otherwise moves to
    // that volume's current folder and re-reads.
    void setDrive(const std::string& root);
    // Moves to folder and re-reads only when it differs from the list's folder.
    void applyFilePath(const std::string& folder);
    // Moves to folder and fills the list from entries, a listing of it just made.
    void applyListing(const std::string& folder, std::vector<fs::DirEntry> entries);
    // Re-reads in the same folder.
    void reread();
    // Whether a re-read's listing is still to come.
    bool reading() const { return task_.pending(); }

signals:
    void changed();
    // A re-read that went on without its listing failed: reported, and nothing changed.
    void readFailed();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void read(const std::string& folder, const std::string& mask);
    void showNames(const std::string& folder, const std::string& mask, std::vector<std::string> names);
    // The folder and mask of the re-read still to come, else those in force.
    const std::string& wantedFolder() const { return reading() ? pending_.folder : directory_; }
    const std::string& wantedMask() const { return reading() ? pending_.mask : mask_; }
    std::string directory_;
    std::string mask_;
    struct Request {
        std::string folder;
        std::string mask;
    } pending_;
    BackgroundTask<std::vector<std::string>> task_;
    std::vector<std::string> names_;
    class NameModel* model_ = nullptr;
    bool resetting_ = false;
};

class FileList;
FileListWidget* widgetOf(const FileList* control);

} // namespace tandrel
