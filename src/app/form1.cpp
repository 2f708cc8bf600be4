#include "app/form1.h"

#include "core/fs.h"
#include "core/grid_layout.h"
#include "platform/background_listing.h"
#include "platform/error_report.h"
#include "platform/file_list.h"
#include "platform/filter_combo.h"
#include "platform/folder_list.h"
#include "platform/help_file.h"
#include "platform/recent_folders_combo.h"
#include "platform/speed_button.h"
#include "platform/status_box.h"
#include "platform/string_grid.h"
#include "platform/window_placement.h"
#include "scan/scan_flags.h"
#include "settings/settings_file.h"
#include "versionlist/list_dialogs.h"

#include <algorithm>

namespace tandrel {

TForm1* Form1 = nullptr;

TForm1::~TForm1() = default;

bool TForm1::settingsBeingWritten() const
{
    return settings_->writing();
}

namespace {
void enterHomeOrRoot()
{
    if (!fs::setCurrentFolder(fs::homeFolder()))
        fs::setCurrentFolder(std::string(1, fs::separator));
}
} // namespace

void TForm1::leaveUnusableStartFolder()
{
    // The folder and file lists start in the process's current folder. One that cannot be
    // entered (deleted, unreadable, its path too long) is reported, once, and the lists
    // start in the home folder instead; at the root when even that cannot be entered.
    std::string start;
    if (!guarded([&] { start = fs::currentFolder(); })) {
        enterHomeInTime();
        return;
    }
    // On a dead share the check may not return: the window starts meanwhile, and a failure
    // that comes late moves the folder list then, unless a folder was chosen since. The move
    // of the process is made on the check's thread, as entering the home folder may hang too.
    guarded([&] {
        startFolderCheck_.start(
            [check = folderSource().check, start] {
                try {
                    check(start);
                } catch (...) {
                    enterHomeOrRoot();
                    throw;
                }
                return true;
            },
            [this](std::optional<bool>, std::exception_ptr error) {
                if (!error)
                    return;
                guarded([&] { std::rethrow_exception(error); });
                if (DirectoryList->chosen())
                    return;
                guarded([this] {
                    const std::string folder = fs::currentFolder();
                    if (places_.listFolder.empty())
                        versionLists_->setFolder(fs::normalFolder(folder));
                    DirectoryList->setDirectory(folder);
                });
            },
            listingPatience());
    });
}

void TForm1::enterHomeInTime()
{
    // The home folder may be on a dead share: the process waits at the root, which is never
    // remote, and the lists move to the home folder once it has been entered, unless a
    // folder was chosen since.
    fs::setCurrentFolder(std::string(1, fs::separator));
    constexpr std::chrono::milliseconds patience{500};
    // Not entered, the root stays, as it would have unreported.
    const auto enter = [check = folderSource().check] {
        try {
            const std::string home = fs::homeFolder();
            check(home);
            return fs::setCurrentFolder(home);
        } catch (...) {
            return false;
        }
    };
    guarded([&] {
        startFolderCheck_.start(
            enter,
            [this](std::optional<bool> entered, std::exception_ptr) {
                if (!entered.value_or(false) || DirectoryList->chosen())
                    return;
                guarded([this] {
                    const std::string folder = fs::currentFolder();
                    if (places_.listFolder.empty())
                        versionLists_->setFolder(fs::normalFolder(folder));
                    DirectoryList->setDirectory(folder);
                });
            },
            patience);
    });
}

void TForm1::connectHandlers()
{
    DataGrid->setDrawCellHandler([this](int col, int row, const Rect& rect, Canvas& canvas) {
        DataGridDrawCell(DataGrid, col, row, rect, canvas);
    });
    DataGrid->setDescribeCellHandler([this](int col, int row) { return describeDataCell(col, row); });
    DataGrid->setTextIndent(cellTextLeft);
    FileListBox->setOnChange([this] { guarded([this] { FileListBoxChange(FileListBox); }); });
    FileListBox->setOnReadFailed([this] { guarded([this] { showFilterInForce(); }); });
    DirectoryList->setOnChange([this] { guarded([this] { DirectoryListChange(DirectoryList); }); });
    FilterBox->setOnMaskChosen([this](const std::string& mask) { guarded([&] { FilterBoxChange(mask); }); });
    History->setOnChange([this] { guarded([this] { HistoryChange(History); }); });
    WaitTimer->setOnTimer([this] { guarded([this] { WaitTimerTimer(WaitTimer); }); });
    ExitBtn->setOnClick([this] { guarded([this] { ExitBtnClick(ExitBtn); }); });
    SpeedButton1->setOnClick([this] { guarded([this] { SpeedButton1Click(SpeedButton1); }); });
    DownBtn->setOnClick([this] { guarded([this] { DownBtnClick(DownBtn); }); });
    UpBtn->setOnClick([this] { guarded([this] { UpBtnClick(UpBtn); }); });
    SaveBtn->setOnClick([this] { guarded([this] { SaveBtnClick(SaveBtn); }); });
    OpenBtn->setOnClick([this] { guarded([this] { OpenBtnClick(OpenBtn); }); });
    Status->setOnClick([this] { guarded([this] { StatusClick(Status); }); });
    DataGrid->setOnRowActivated([this](int row) { guarded([&] { DataGridRowActivated(DataGrid, row); }); });
    HelpBtn->setOnMouseUp([this](MouseButton button, ShiftState shift, int x, int y) {
        guarded([&] { HelpBtnMouseUp(HelpBtn, button, shift, x, y); });
    });
}

void TForm1::FormCreate(Object*)
{
    resetScanFlags();
    DataGrid->setColWidth(fileNameColumn, 90);
    DataGrid->setColWidth(versionColumn, versionColumnWidth);
    DataGrid->setColWidth(oldVersionColumn, oldVersionColumnWidth);
    writeTitles(*DataGrid);
    // A remembered folder that cannot be entered is reported once, and the folder list stays
    // where it started; start-up goes on regardless, so that the first scan still comes.
    guarded([this] { settings_->read(*this); });
    FormResize(this);

    versionLists_->setFolder(
        fs::normalFolder(places_.listFolder.empty() ? fs::currentFolder() : places_.listFolder));
    programHelpFile() = places_.helpFile;

    WaitTimer->start();
}

void TForm1::FormResize(Object*)
{
    const Rect outer = outerBounds(window());
    const int height = std::max(outer.height, leastHeight);
    const int width = std::max(outer.width, leastWidth);
    if (height != outer.height || width != outer.width)
        setOuterSize(window(), {width, height});
    DataGrid->resize(DataGrid->width(), height - heightBesideLists);
    DirectoryList->resize(DirectoryList->width(), height - heightBesideLists);
    DataGrid->resize(width - DataGrid->left() - rightMargin, DataGrid->height());
    Status->resize(width - Status->left() - rightMargin, Status->height());
    DataGrid->setColWidth(fileNameColumn, DataGrid->width() - versionColumnWidth - oldVersionColumnWidth);
    History->resize(width - History->left() - historyRightMargin, History->height());
}

void TForm1::ExitBtnClick(Object*)
{
    closeWindow(window());
}

void TForm1::StatusClick(Object*)
{
    // Disabling the focused control drops the focus; the window itself takes it, so no caret stays.
    Status->deselect();
    Status->setEnabled(false);
    window().setFocus();
    Status->setEnabled(true);
}

} // namespace tandrel
