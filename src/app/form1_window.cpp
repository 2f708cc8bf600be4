// The window's Qt side: its making, the Qt-only settings of its controls, and the window's
// events that call the handlers.
#include "app/form1.h"

#include "core/file_enumerator.h"
#include "core/fs.h"
#include "platform/application.h"
#include "platform/background_listing.h"
#include "platform/drive_combo.h"
#include "platform/error_report.h"
#include "platform/file_list.h"
#include "platform/filter_combo.h"
#include "platform/folder_list.h"
#include "platform/label.h"
#include "platform/named_accessibles.h"
#include "platform/panel.h"
#include "platform/qt/control_native.h"
#include "platform/qt/drive_combo_widget.h"
#include "platform/qt/file_list_widget.h"
#include "platform/qt/filter_combo_widget.h"
#include "platform/qt/folder_list_widget.h"
#include "platform/qt/recent_folders_combo_widget.h"
#include "platform/qt/thin_frame_edit.h"
#include "platform/recent_folders_combo.h"
#include "platform/repaint_throttle.h"
#include "platform/speed_button.h"
#include "platform/status_box.h"
#include "platform/string_grid.h"
#include "scan/scan_flags.h"
#include "settings/settings_file.h"
#include "versionlist/list_dialogs.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <optional>

namespace tandrel {

namespace {
// The first local file or folder of a drag; nothing for any other payload.
std::optional<std::string> droppedPath(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    for (const QUrl& url : data->urls()) {
        // Core's paths are UTF-8 on every system; encodeName would give Windows' code page.
        if (url.isLocalFile())
            return url.toLocalFile().toUtf8().toStdString();
    }
    return std::nullopt;
}

} // namespace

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

TForm1::TForm1(QWidget* parent, std::string programPath)
    : TForm1(parent, placesInTime(programPath.empty() ? fs::executablePath() : programPath))
{
}

TForm1::TForm1(QWidget* parent, ProgramPlaces places) : QWidget(parent), places_(std::move(places))
{
    setWindowTitle("Tandrel");
    setFont(TandrelApplication::windowFont());
    // Designed placement; FormCreate replaces it.
    move(287, 110);
    resize(548, 197);

    settings_ = std::make_unique<RunSettings>(places_.settingsFile);
    // Nothing is on the screen yet: waiting for the lists' first listings would only hold
    // the window back. They come through the message loop instead.
    const ListingPatienceAtMost noWait(std::chrono::milliseconds(0));
    leaveUnusableStartFolder();
    versionLists_ = new VersionListDialogs(*this);
    createControls();
    connectHandlers();
    createShortcuts();
    setAcceptDrops(true);
    installEventFilter(new RepaintThrottle(this, [] { return Scanning; }));
    guarded([this] { FormCreate(this); });
}

void TForm1::createControls()
{
    installNamedAccessibles();
    // Created in stacking order: each lies over those before it.
    asParent_ = controlFor(this);
    SLabel = new Label("Status", asParent_.get());
    SLabel->setBounds({256, 32, 40, 17});
    SLabel->setCentred();

    FileListBox = new FileList(asParent_.get());
    FileListBox->setBounds({328, 32, 209, 17});
    // Never seen: a Tab stop there would be announced and show nothing.
    widgetOf(FileListBox)->setFocusPolicy(Qt::NoFocus);

    Panel1 = new Panel(asParent_.get());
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
    Label1 = new Label("Scan:", asParent_.get());
    Label1->move(192, 5);
    Label1->fitToCaption();

    DirectoryList = new FolderList(asParent_.get());
    DirectoryList->setBounds({8, 56, 241, 73});
    DirectoryList->setAccessibleName("Folders");

    DriveBox = new DriveCombo(asParent_.get());
    DriveBox->setBounds({8, 32, 73, 19});
    DriveBox->setAccessibleName("Drive");
    DriveBox->setDirList(DirectoryList);

    FilterBox = new FilterCombo(asParent_.get());
    FilterBox->setBounds({88, 32, 161, 21});
    FilterBox->setAccessibleName("File types");
    FilterBox->setFilter(fileTypeFilter);

    DataGrid = new StringGrid(asParent_.get());
    DataGrid->setBounds({256, 56, 281, 73});
    DataGrid->setAccessibleName("Versions");
    DataGrid->setColCount(columnCount);
    DataGrid->setRowCount(firstDataRow + 1);
    DataGrid->setFixedRows(firstDataRow);
    DataGrid->setDefaultRowHeight(18);
    for (int c = 0; c < columnCount; ++c)
        DataGrid->setColWidth(c, 103);

    Status = new StatusBox("Status", asParent_.get());
    Status->setBounds({296, 32, 241, 19});
    Status->setAccessibleName("Status");

    History = new RecentFoldersCombo(asParent_.get());
    History->setBounds({224, 2, 313, 21});
    History->setAccessibleName("Scan");
    // A folder dropped on it is opened, as anywhere on the window, not typed in.
    widgetOf(History)->lineEdit()->setAcceptDrops(false);
    // What a screen reader announces as the boxes' labels.
    Label1->setFocusControl(History);
    SLabel->setFocusControl(Status);

    WaitTimer = &waitTimer_;
    WaitTimer->setInterval(500);

    setTabOrder(widgetOf(DirectoryList), widgetOf(DriveBox));
    setTabOrder(widgetOf(DriveBox), widgetOf(FilterBox));
    setTabOrder(widgetOf(FilterBox), widgetOf(DataGrid));
    setTabOrder(widgetOf(DataGrid), widgetOf(Status));
    setTabOrder(widgetOf(Status), widgetOf(History));
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Panel1->resize(width(), Panel1->height());
    guarded([this] { FormResize(this); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!guarded([this] { FormClose(this); })) {
        event->ignore();
        return;
    }
    event->accept();
    // Nobody is left to see the rest of a running scan: stop it as Abort does, so that the
    // program ends as soon as the scan has returned to the message loop.
    if (Scanning)
        requestScanStop();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedPath(event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    if (droppedPath(event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const std::optional<std::string> path = droppedPath(event->mimeData());
    if (!path)
        return;
    event->acceptProposedAction();
    openDropped(*path);
}

} // namespace tandrel
