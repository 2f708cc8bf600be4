// The window's making: its controls as the design lays them out, and the window's events
// that call the handlers.
#include "app/form1.h"

#include "core/file_enumerator.h"
#include "core/fs.h"
#include "platform/background_listing.h"
#include "platform/drive_combo.h"
#include "platform/error_report.h"
#include "platform/file_list.h"
#include "platform/filter_combo.h"
#include "platform/folder_list.h"
#include "platform/label.h"
#include "platform/named_accessibles.h"
#include "platform/panel.h"
#include "platform/recent_folders_combo.h"
#include "platform/speed_button.h"
#include "platform/status_box.h"
#include "platform/string_grid.h"
#include "scan/scan_flags.h"
#include "settings/settings_file.h"
#include "versionlist/list_dialogs.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace tandrel {

namespace {

// Entry 0's mask is the file list's own, so the box shows the filter in force from the start.
const std::string fileTypeFilter = std::string("all types listed below|") + defaultModuleMask
    + "|exe files (*.exe)|*.exe|dll files (*.dll)|*.dll|drv files(*.drv)|*.drv"
      "|ocx files(*.ocx)|*.ocx|vxd files(*.vxd)|*.vxd";

// The lists' patience for their listings while it lives, where they do not wait for every
// listing anyway.
class ListingPatienceAtMost {
public:
    explicit ListingPatienceAtMost(std::chrono::milliseconds most) : before_(listingPatience())
    {
        if (before_ != waitUntilListed)
            setListingPatience(std::min(before_, most));
    }
    ~ListingPatienceAtMost() { setListingPatience(before_); }
    ListingPatienceAtMost(const ListingPatienceAtMost&) = delete;
    ListingPatienceAtMost& operator=(const ListingPatienceAtMost&) = delete;

private:
    std::chrono::milliseconds before_;
};

SpeedButton* toolButton(Control* panel, int left, const char* hint, const char* picture)
{
    auto* button = new SpeedButton(panel);
    button->move(left, 0);
    button->setHint(hint);
    button->setAccessibleName(hint);
    button->setGlyph(picture);
    return button;
}

} // namespace

namespace {
// Where the program keeps its files, asked on a thread of its own: a portable copy on a dead
// share would otherwise keep the window from the screen. One that does not answer in time
// is taken for a portable copy, whose settings file is then reported as unreadable.
ProgramPlaces placesInTime(const std::string& programPath)
{
    constexpr std::chrono::milliseconds patience{500};
    BackgroundTask<ProgramPlaces> task;
    if (auto places = task.start([programPath] { return findProgramPlaces(programPath); }, {}, patience))
        return *places;
    PlaceFacts facts;
    facts.executablePath = programPath;
    facts.folderWritable = true;
    return decidePlaces(facts);
}
} // namespace

TForm1::TForm1(std::string programPath)
    : TForm1(placesInTime(programPath.empty() ? fs::executablePath() : programPath))
{
}

TForm1::TForm1(ProgramPlaces places) : places_(std::move(places))
{
    setCaption("Tandrel");
    // Designed placement; FormCreate replaces it.
    move(287, 110);
    resize(548, 197);

    settings_ = std::make_unique<RunSettings>(places_.settingsFile);
    // Nothing is on the screen yet: waiting for the lists' first listings would only hold
    // the window back. They come through the message loop instead.
    const ListingPatienceAtMost noWait(std::chrono::milliseconds(0));
    leaveUnusableStartFolder();
    versionLists_ = std::make_unique<VersionListDialogs>(*this);
    createControls();
    connectHandlers();
    createShortcuts();
    connectWindowEvents();
    throttleRepaints([] { return Scanning; });
    guarded([this] { FormCreate(this); });
}

void TForm1::createControls()
{
    installNamedAccessibles();
    // Created in stacking order: each lies over those before it.
    SLabel = new Label("Status", this);
    SLabel->setBounds({256, 32, 40, 17});
    SLabel->setCentred();

    FileListBox = new FileList(this);
    FileListBox->setBounds({328, 32, 209, 17});

    Panel1 = new Panel(this);
    Panel1->setBounds({0, 0, width(), 25});
    SaveBtn = toolButton(Panel1, 0, "Save version list", "save");
    OpenBtn = toolButton(Panel1, 24, "Load version list and compare", "open");
    DownBtn = toolButton(Panel1, 48, "Next difference down", "down");
    UpBtn = toolButton(Panel1, 72, "Next difference up", "up");
    HelpBtn = toolButton(Panel1, 96, "About (help)", "help");
    SpeedButton1 = toolButton(Panel1, 120, "Abort scan", "abort");
    ExitBtn = toolButton(Panel1, 144, "Exit", "exit");
    // On the toolbar's strip, but a child of the window beside History: only a sibling's
    // label is what a screen reader announces for a box.
    Label1 = new Label("Scan:", this);
    Label1->move(192, 5);
    Label1->fitToCaption();

    DirectoryList = new FolderList(this);
    DirectoryList->setBounds({8, 56, 241, 73});
    DirectoryList->setAccessibleName("Folders");

    DriveBox = new DriveCombo(this);
    DriveBox->setBounds({8, 32, 73, 19});
    DriveBox->setAccessibleName("Drive");
    DriveBox->setDirList(DirectoryList);

    FilterBox = new FilterCombo(this);
    FilterBox->setBounds({88, 32, 161, 21});
    FilterBox->setAccessibleName("File types");
    FilterBox->setFilter(fileTypeFilter);

    DataGrid = new StringGrid(this);
    DataGrid->setBounds({256, 56, 281, 73});
    DataGrid->setAccessibleName("Versions");
    DataGrid->setColCount(columnCount);
    DataGrid->setRowCount(firstDataRow + 1);
    DataGrid->setFixedRows(firstDataRow);
    DataGrid->setDefaultRowHeight(18);
    for (int c = 0; c < columnCount; ++c)
        DataGrid->setColWidth(c, 103);

    Status = new StatusBox("Status", this);
    Status->setBounds({296, 32, 241, 19});
    Status->setAccessibleName("Status");

    History = new RecentFoldersCombo(this);
    History->setBounds({224, 2, 313, 21});
    History->setAccessibleName("Scan");
    // What a screen reader announces as the boxes' labels.
    Label1->setFocusControl(History);
    SLabel->setFocusControl(Status);

    WaitTimer = &waitTimer_;
    WaitTimer->setInterval(500);

    setTabOrder({DirectoryList, DriveBox, FilterBox, DataGrid, Status, History});
}

void TForm1::connectWindowEvents()
{
    setOnResize([this] {
        Panel1->resize(width(), Panel1->height());
        guarded([this] { FormResize(this); });
    });
    setOnClose([this] { return windowClosing(); });
    setOnDrop([this](const std::string& path) { openDropped(path); });
}

bool TForm1::windowClosing()
{
    if (!guarded([this] { FormClose(this); }))
        return false;
    // Nobody is left to see the rest of a running scan: stop it as Abort does, so that the
    // program ends as soon as the scan has returned to the message loop.
    if (Scanning)
        requestScanStop();
    return true;
}

} // namespace tandrel
