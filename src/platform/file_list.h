// The file list: the matching files of one folder, sorted. It re-reads when its folder or
// mask changes or when asked, and raises changed() after every re-read and when the user
// moves its selection.
#pragma once

#include "core/fs.h"

#include <QListView>

#include <string>
#include <vector>

namespace tandrel {

class FileList : public QListView {
    Q_OBJECT
public:
    // Starts at the process's current folder with the default module mask, read at once
    // (no changed(): nobody listens yet).
    explicit FileList(QWidget* parent = nullptr);

    // A full path, with a trailing separator only at the root.
    const std::string& directory() const { return directory_; }
    const std::string& mask() const { return mask_; }
    int count() const { return static_cast<int>(names_.size()); }
    // The bare name as found; throws Error("List index out of bounds (k)") outside 0..count-1.
    const std::string& item(int k) const;

    // Re-reads when the text differs (letter case counted). The mask is taken only
    // when the re-read succeeds, so that choosing it again retries.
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
    // Re-reads in the same folder. A folder that cannot be read throws IoError before
    // anything changes, and no changed() follows.
    void reread();

signals:
    void changed();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void read(const std::string& folder, const std::string& mask);
    void showNames(const std::string& folder, const std::string& mask, std::vector<std::string> names);
    std::string directory_;
    std::string mask_;
    std::vector<std::string> names_;
    class NameModel* model_ = nullptr;
    bool resetting_ = false;
};

} // namespace tandrel
