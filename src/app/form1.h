// The main window: toolbar, folder choice, status box and the result grid.
#pragma once

#include "core/folder_reading.h"
#include "core/list_compare.h"
#include "core/program_places.h"
#include "platform/background_listing.h"
#include "platform/canvas.h"
#include "platform/control.h"
#include "platform/form.h"
#include "platform/timer.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace tandrel {

class Label;
class Panel;
class SpeedButton;
class ListFileDialog;
class FolderList;
class DriveCombo;
class FilterCombo;
class FileList;
class RecentFoldersCombo;
class StringGrid;
class VersionListDialogs;
class RunSettings;
class StatusBox;

class TForm1 : public Form {
public:
    // The settings file and the help file are named after programPath: the executable's
    // path unless a test gives another. Where they lie is decided once, here.
    explicit TForm1(std::string programPath = {});
    explicit TForm1(ProgramPlaces places);
    ~TForm1() override;

    // The layout, in outer sizes (frame included). The window is never smaller than this.
    static constexpr int leastWidth = 560;
    static constexpr int leastHeight = 204;
    // What the window's height holds beside the grid and the folder list: toolbar, the
    // status row, the frame and the bottom margin.
    static constexpr int heightBesideLists = 92;
    // Between the grid's and the status box's right edge and the window's.
    static constexpr int rightMargin = 15;
    static constexpr int historyRightMargin = 11;
    // The name column takes what the two version columns leave of the grid's width.
    static constexpr int versionColumnWidth = 90;
    static constexpr int oldVersionColumnWidth = 102;

    // Controls, named as the handlers speak of them.
    Panel* Panel1 = nullptr;
    SpeedButton* OpenBtn = nullptr;
    ListFileDialog* OpenDialog = nullptr;
    ListFileDialog* SaveDialog = nullptr;
    FolderList* DirectoryList = nullptr;
    DriveCombo* DriveBox = nullptr;
    FilterCombo* FilterBox = nullptr;
    FileList* FileListBox = nullptr;
    StringGrid* DataGrid = nullptr;
    SpeedButton* SaveBtn = nullptr;
    SpeedButton* ExitBtn = nullptr;
    StatusBox* Status = nullptr;
    SpeedButton* UpBtn = nullptr;
    SpeedButton* DownBtn = nullptr;
    Label* SLabel = nullptr;
    SpeedButton* HelpBtn = nullptr;
    SpeedButton* SpeedButton1 = nullptr;
    RecentFoldersCombo* History = nullptr;
    Label* Label1 = nullptr;
    Timer* WaitTimer = nullptr;

    // Event handlers, grouped by the file that defines them.

    // app/form1.cpp: start-up, layout, Exit and the status box.
    void FormCreate(Object* sender);
    void FormResize(Object* sender);
    void ExitBtnClick(Object* sender);
    void StatusClick(Object* sender);

    // app/grid_drawing.cpp
    void DataGridDrawCell(Object* sender, int col, int row, const Rect& rect, Canvas& canvas);
    // Where DataGridDrawCell starts a cell's text.
    static constexpr int cellTextLeft = 6;

    // app/difference_navigation.cpp
    void DownBtnClick(Object* sender);
    void UpBtnClick(Object* sender);

    // scan/folder_scan.cpp: the wait-timer step and the scan itself.
    void WaitTimerTimer(Object* sender);
    void FileListBoxChange(Object* sender);
    // For tests: a stand-in for GetVersionText, under the same rules.
    void setModuleReader(ModuleReader read) { scanReader_ = std::move(read); }
    // What reads a module for the scan and for a comparison with a baseline.
    const ModuleReader& moduleReader() const { return scanReader_; }

    // scan/folder_choice.cpp: folder, recent-folder and filter choices, and Abort.
    void DirectoryListChange(Object* sender);
    void HistoryChange(Object* sender);
    void SpeedButton1Click(Object* sender);

    // versionlist/list_dialogs.cpp: the two file dialogs and the description window beside them.
    void DialogShow(Object* sender);
    void DialogClose(Object* sender);
    void OpenDialogSelectionChange(Object* sender);

    // versionlist/save_list.cpp
    void SaveBtnClick(Object* sender);

    // versionlist/load_list.cpp
    void OpenBtnClick(Object* sender);

    // settings/settings_file.cpp: the settings file at close; RunSettings reads it at start-up.
    // Runs on every close of the window; an error it throws abandons the close. A write that
    // does not end within a moment lets the window go, and goes on.
    void FormClose(Object* sender);
    // Whether a close's write of the settings file is still going on: the program ends after it.
    bool settingsBeingWritten() const;
    // The placement read at start-up (top, left, width, height) and the bounds it was shown
    // at, cut to the screen: while the window stays at those, the close writes back what was read.
    void keepPlacementRead(const std::array<int, 4>& read, const Rect& shown)
    {
        placementRead_ = read;
        placementShown_ = shown;
    }

    // details/details_row.cpp: the details window for a row, by double-click or Enter.
    void DataGridRowActivated(Object* sender, int row);

    // about/help_button.cpp: the About box and the help.
    void HelpBtnMouseUp(Object* sender, MouseButton button, ShiftState shift, int x, int y);

    // app/open_folder.cpp: a folder named on the command line or dropped on the window, moved
    // to as a choice in the folder list is; a file stands for its folder.
    void openFolder(const std::string& path);
    // Start-up's folder from the command line, before the first scan. One that cannot be
    // entered is reported, and the window starts as it would without it.
    void startIn(const std::string& path);
    // A file or folder dropped on the window: a version list or baseline is compared with, anything
    // else opened as openFolder does.
    void openDropped(const std::string& path);

    // The window as a control, for what asks the window system about it.
    Control& window() { return *this; }
    const Control& window() const { return *this; }

    // The dialogs of OpenBtnClick and SaveBtnClick, and the load of a chosen list.
    VersionListDialogs& versionLists() const { return *versionLists_; }
    // What the last comparison found of each row, as the highlight, the navigation and the
    // rows' words tell it; none kept before a comparison and after a scan.
    const ComparedRows& comparedRows() const { return comparedRows_; }
    void keepComparedRows(ComparedRows rows) { comparedRows_ = std::move(rows); }

private:
    // app/form1.cpp
    void leaveUnusableStartFolder();
    void enterHomeInTime();
    void createControls();
    void connectHandlers();
    // app/form1_window.cpp: the window's own events.
    void connectWindowEvents();
    bool windowClosing();

    // app/keyboard.cpp
    void createShortcuts();

    // app/grid_drawing.cpp: a differing row told in words, for screen readers.
    std::string describeDataCell(int col, int row) const;

    // scan/folder_scan.cpp
    // Called on the read-ahead's threads: touches no member.
    static ScannedModule GetVersionText(const std::string& FileName, const ModuleReadSettings& settings);
    // Stops the running scan before its next file, and its reading at once: nothing not yet
    // started is opened, and a read in flight is waited for only a moment; a read that does
    // not return is left to its thread and its result dropped.
    void requestScanStop();
    void setStatus(const std::string& text);

    // scan/folder_choice.cpp
    void FilterBoxChange(const std::string& mask);
    // Shows the filter entry whose mask the file list reads with.
    void showFilterInForce();
    // Asks the running scan to stop; the wait timer's next tick after it starts the scan anew.
    void stopScanAndRetry();

    // First, so that it goes last: its dialogs are the window's children.
    std::unique_ptr<VersionListDialogs> versionLists_;
    std::optional<FolderReading> scanReading_; // the running scan's, if it reads
    ModuleReader scanReader_ = GetVersionText;
    ComparedRows comparedRows_;

    const ProgramPlaces places_;
    std::unique_ptr<RunSettings> settings_;
    std::array<int, 4> placementRead_{};
    std::optional<Rect> placementShown_;
    Timer waitTimer_;
    // Asked on threads of their own, since either may hang on a dead share: whether the start
    // folder can be entered (app/form1.cpp) and whether a drop is a version list (app/open_folder.cpp).
    BackgroundTask<bool> startFolderCheck_;
    BackgroundTask<bool> dropCheck_;
};

extern TForm1* Form1;

} // namespace tandrel
