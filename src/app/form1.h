// The main window: toolbar, folder choice, status box and the result grid.
#pragma once

#include "core/folder_reading.h"
#include "core/program_places.h"

#include <QSize>
#include <QWidget>

#include <optional>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QComboBox;
class QTimer;
class QFileDialog;

namespace tandrel {

class SpeedButton;
class FolderList;
class DriveCombo;
class FilterCombo;
class FileList;
class StringGrid;
class HelpViewer;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The settings file and the help file are named after programPath: the executable's
    // path unless a test gives another. Where they lie is decided once, here.
    explicit TForm1(QWidget* parent = nullptr, std::string programPath = {});
    TForm1(QWidget* parent, ProgramPlaces places);

    // Controls, named as the handlers speak of them.
    QFrame* Panel1 = nullptr;
    SpeedButton* OpenBtn = nullptr;
    QFileDialog* OpenDialog = nullptr;
    QFileDialog* SaveDialog = nullptr;
    FolderList* DirectoryList = nullptr;
    DriveCombo* DriveBox = nullptr;
    FilterCombo* FilterBox = nullptr;
    FileList* FileListBox = nullptr;
    StringGrid* DataGrid = nullptr;
    SpeedButton* SaveBtn = nullptr;
    SpeedButton* ExitBtn = nullptr;
    QLineEdit* Status = nullptr;
    SpeedButton* UpBtn = nullptr;
    SpeedButton* DownBtn = nullptr;
    QLabel* SLabel = nullptr;
    SpeedButton* HelpBtn = nullptr;
    SpeedButton* SpeedButton1 = nullptr;
    QComboBox* History = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* WaitTimer = nullptr;

    // Event handlers, grouped by the file that defines them.

    // app/form1.cpp: start-up, layout, Exit and the status box.
    void FormCreate(QObject* sender);
    void FormResize(QObject* sender);
    void ExitBtnClick(QObject* sender);
    void StatusClick(QObject* sender);

    // app/grid_drawing.cpp
    void DataGridDrawCell(QObject* sender, int col, int row, const QRect& rect, QPainter& canvas);
    // Where DataGridDrawCell starts a cell's text.
    static constexpr int cellTextLeft = 6;

    // app/difference_navigation.cpp
    void DownBtnClick(QObject* sender);
    void UpBtnClick(QObject* sender);

    // scan/folder_scan.cpp: the wait-timer step and the scan itself.
    void WaitTimerTimer(QObject* sender);
    void FileListBoxChange(QObject* sender);
    // For tests: a stand-in for GetVersionText, under the same rules.
    void setModuleReader(ModuleReader read) { scanReader_ = std::move(read); }

    // scan/folder_choice.cpp: folder, recent-folder and filter choices, and Abort.
    void DirectoryListChange(QObject* sender);
    void HistoryChange(QObject* sender);
    void SpeedButton1Click(QObject* sender);

    // versionlist/list_dialogs.cpp: the two file dialogs and the description window beside them.
    void DialogShow(QObject* sender);
    void DialogClose(QObject* sender);
    void OpenDialogSelectionChange(QObject* sender);
    // The dialogs are made on first use, in the folder FormCreate keeps, so that no
    // hidden dialog reads a folder.
    QFileDialog* openDialog();
    QFileDialog* saveDialog();
    const std::string& dialogFolder() const { return dialogFolder_; }

    // versionlist/save_list.cpp
    void SaveBtnClick(QObject* sender);

    // versionlist/load_list.cpp: loading a list and comparing it; a load chosen during a
    // scan is applied when that scan ends, and dropped when a folder change replaces it.
    void OpenBtnClick(QObject* sender);
    // What OpenBtnClick does with the file chosen in its dialog.
    void loadVersionListFile(const std::string& path);

    // settings/settings_file.cpp: the settings file at start-up (readSettings, below) and close.
    // Runs on every close of the window; an error it throws abandons the close.
    void FormClose(QObject* sender);

    // about/help_button.cpp: the About box and the help.
    void HelpBtnMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // app/open_folder.cpp: a folder named on the command line or dropped on the window, moved
    // to as a choice in the folder list is; a file stands for its folder.
    void openFolder(const std::string& path);
    // Start-up's folder from the command line, before the first scan. One that cannot be
    // entered is reported, and the window starts as it would without it.
    void startIn(const std::string& path);

    // app/form1.cpp: the window's outer bounds (frame included), as the window system
    // reports them.
    QRect outerBounds() const;
    void setOuterBounds(const QRect& bounds);
    void setOuterSize(int width, int height);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // app/form1.cpp
    void leaveUnusableStartFolder();
    void createControls();
    void connectHandlers();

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
    void recordFolder(const std::string& folder);
    std::string recentFolderAt(int index) const;

    // scan/folder_choice.cpp
    // The selected entry's position; -1 when none is, as while the user types.
    int selectedHistoryIndex() const;
    void FilterBoxChange(const std::string& mask);
    // Shows the filter entry whose mask the file list reads with.
    void showFilterInForce();
    // Asks the running scan to stop; the wait timer's next tick after it starts the scan anew.
    void stopScanAndRetry();

    // settings/settings_file.cpp
    std::string settingsPath() const;
    void readSettings();

    // versionlist/
    QFileDialog* versionListDialog(int acceptMode);
    void compareWith(const std::string& path);
    void applyDeferredLoad();
    std::string dialogFolder_;
    std::string openDialogCurrent_; // the item the open dialog reported last
    std::string deferredLoad_;      // chosen while a scan ran; empty: none

    // about/help_button.cpp
    // Opens the help file at its contents in the help viewer.
    void showHelpContents();

    std::optional<FolderReading> scanReading_; // the running scan's, if it reads
    ModuleReader scanReader_ = GetVersionText;

    const ProgramPlaces places_;
    HelpViewer* helpViewer_ = nullptr;
    QSize pendingOuterSize_;
};

extern TForm1* Form1;

} // namespace tandrel
