// The file list: the matching files of one folder, sorted. It re-reads when its folder or
// mask changes or when asked, and calls its change handler after every re-read and when the
// user moves its selection.
#pragma once

#include "core/fs.h"
#include "platform/control.h"

#include <functional>
#include <string>
#include <vector>

namespace tandrel {

class FileList : public Control {
public:
    // Starts at the process's current folder with the default module mask, empty until
    // its first read: the window fills it from the folder list's listing.
    explicit FileList(Control* parent = nullptr);

    // A full path, with a trailing separator only at the root.
    const std::string& directory() const;
    const std::string& mask() const;
    int count() const;
    // The bare name as found; throws Error("List index out of bounds (k)") outside 0..count-1.
    const std::string& item(int k) const;

    // Every re-read lists the folder on a thread of its own. One that comes within
    // listingPatience() is done before the call returns, and a folder that cannot be read
    // throws IoError then, before anything changes. Otherwise the list stays as it is
    // meanwhile; a failure is reported when it comes, followed by the read-failed handler,
    // and changes nothing either. A later re-read or applyListing() supersedes it.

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
    bool reading() const;

    void setOnChange(std::function<void()> handler);
    // A re-read that went on without its listing failed: reported, and nothing changed.
    void setOnReadFailed(std::function<void()> handler);
};

} // namespace tandrel
