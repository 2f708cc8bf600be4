// The main window's two version-list dialogs and the load of a list into its grid.
#pragma once

#include "core/baseline_writer.h"
#include "core/list_compare.h"
#include "core/version_list_merge.h"
#include "platform/background_task.h"
#include "versionlist/row_facts_reading.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandrel {

class ListFileDialog;
class TForm1;

// Owned by the main window. The dialogs are made on first use, in folder(), so that no
// hidden dialog reads a folder; they go with this object.
class VersionListDialogs {
public:
    explicit VersionListDialogs(TForm1& form);
    ~VersionListDialogs();
    VersionListDialogs(const VersionListDialogs&) = delete;
    VersionListDialogs& operator=(const VersionListDialogs&) = delete;

    // The folder both dialogs start in; set by FormCreate before either is made.
    const std::string& folder() const { return folder_; }
    void setFolder(std::string folder) { folder_ = std::move(folder); }

    // Make the form's OpenDialog and SaveDialog when they do not exist yet.
    ListFileDialog* openDialog();
    ListFileDialog* saveDialog();
    // Runs the open dialog: the file chosen, which the next run offers again, or nothing when
    // the user cancels. A cancelled run changes nothing: the next starts as this one did.
    std::optional<std::string> runOpenDialog();
    // The item the open dialog reported last.
    const std::string& openDialogCurrent() const { return openDialogCurrent_; }
    // Shows the first line of the file at path in the description window, when it is a file.
    void showFirstLineOf(const std::string& path);
    // A first line still being read is not shown.
    void dropFirstLine() { preview_.drop(); }

    // The nearest folder at or above folder that exists, when the file system answers at once;
    // else the home folder.
    std::string answeringFolder(const std::string& folder);
    // The names Save proposes for the folder scanned, numbered apart: a version list's and
    // a baseline's. The save dialog offers the one of the file type chosen.
    struct SaveNames {
        std::string list;
        std::string baseline;
    };
    SaveNames proposeName(const std::string& scanned, bool makeFolder);
    // Runs the save dialog in folder(), offering the name of the file type chosen: the file
    // chosen, or nothing when the user cancels.
    std::optional<std::string> runSaveDialog(const SaveNames& names);
    // Whether the save dialog's file type is the baseline.
    bool baselineChosen() const;
    // Writes the cells as a version list, on a thread of its own; its failure, or the names
    // it had to change, are said when it ends.
    void save(const CellStore& cells, const std::string& path, const std::string& description);
    // Reads the folder anew with the hashes and writes it as a baseline, on a thread of its
    // own; its failure, or the modules it could not read, are said when it ends.
    void saveBaseline(const BaselineHead& head, const std::string& path);
    // Abort: a list still being read is not loaded, and one chosen during the scan waits no
    // more; a save still being written stops before it replaces the file, unless it already
    // began to, and its end is not reported.
    void abort();
    // Whether a save is still being written, and where to.
    bool saving() const { return saving_.pending(); }
    const std::string& savingTo() const { return savingTo_; }

    // Compares the grid with the list at path. A list chosen during a scan waits for the
    // scan's end: merged at once, its rows would mix with those the scan fills afterwards.
    void load(const std::string& path);
    // Called by the scan handler as it ends: applies the load chosen during that scan, unless
    // a folder change has stopped it and the next scan is due.
    void applyDeferredLoad();
    // Whether a comparison is reading the folder's modules for what a baseline compares; and
    // stopping it, which leaves the comparison unmade and the status as it stands; whether one was.
    bool comparing() const { return factsReading_.running(); }
    bool stopComparing();
    // Compares with the list at path once a scan of folder ends, or at once when that scan
    // has ended already: the list the window was started with, in its folder. A scan of
    // another folder begun later, or a list chosen meanwhile, drops it.
    void loadAfterScanOf(const std::string& folder, const std::string& path);

private:
    ListFileDialog* makeDialog(bool save);
    void compareWith(const std::string& path);
    void merge(ReadSavedList list);
    void mergeWith(ReadSavedList list, std::vector<RowFacts> scannedFacts);
    // Runs the save on saving_, stopped by abort(); a warning it ends with is said.
    void startSave(std::function<std::string(const std::function<bool()>& stopped)> write,
                   const std::string& path);

    TForm1& form_;
    std::string folder_;
    std::string openDialogCurrent_;
    std::string lastOpened_; // empty: none yet
    std::string deferredLoad_; // empty: none
    BackgroundTask<std::optional<std::string>> preview_;
    BackgroundTask<ReadSavedList> reading_;
    BackgroundTask<SaveNames> proposing_;
    BackgroundTask<std::string> probing_;
    BackgroundTask<std::string> saving_; // a warning, or nothing
    SaveNames proposed_;
    std::string savingTo_;
    std::shared_ptr<std::atomic<bool>> saveStopped_;
    std::string statusBefore_; // what a failed load puts back
    std::optional<ReadSavedList> deferredList_; // read during a scan, merged at its end
    RowFactsReading factsReading_;
    struct StartList {
        std::string folder;
        std::string path;
        bool scanRunning = false; // a scan was running as it was named, of whatever folder
    };
    std::optional<StartList> startList_;
    // At a scan's end: compares with the start list when the scan was of its folder.
    bool applyStartList();
};

} // namespace tandrel
