/*
 * Runs a file dialog that lists folders and looks up typed paths through background tasks, so that
 * a slow folder does not hold the window. Setting a folder or file type while the dialog shows, or
 * showing it, leads to list(), whose result reaches listed() at once or later; there the view's
 * model and the completer's names are filled and the offered name is marked. A name typed or
 * activated goes through accept(), and take() then either enters a folder or stores the choice and
 * closes. The entries' sort order is shared: lookups by name rely on it.
 */
#include "versionlist/qt/list_file_dialog.h"

#include "core/detached_thread.h"
#include "core/error.h"
#include "core/fs.h"
#include "platform/background_listing.h"
#include "platform/error_report.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringListModel>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <utility>

namespace tandrel {

namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// The patterns of "Name (*.a *.b)"; a filter without parentheses is its own pattern.
QStringList patternsOf(const QString& filter)
{
    // The last pair of parentheses counts, so a label may hold others before it. For "Version List
    // (*.csv)" open is 13 and close 19, and the five characters from 14 give "*.csv".
    const qsizetype open = filter.lastIndexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    const QString patterns = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    return patterns.split(u' ', Qt::SkipEmptyParts);
}

// The folder's shown entries, made on the listing's thread: hidden ones left out, files
// matched as the system's own dialog would match them, without regard to case.
ShownFolder shownFolder(const std::vector<fs::DirEntry>& listed, const QStringList& patterns)
{
    std::vector<QRegularExpression> matchers;
    bool all = false;
    for (const QString& pattern : patterns) {
        // A plain "*" lets files through without running a matcher. With no pattern at all no file
        // would match and the folders alone would show.
        all = all || pattern == u"*";
        matchers.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
    }
    std::vector<FolderEntry> shown;
    shown.reserve(listed.size());
    for (const fs::DirEntry& entry : listed) {
        if (entry.isHidden)
            continue;
        const QString name = fromUtf8(entry.name);
        if (!entry.isDirectory && !all
            && std::none_of(matchers.begin(), matchers.end(),
                            [&](const QRegularExpression& m) { return m.match(name).hasMatch(); }))
            continue;
        shown.push_back({name, entry.isDirectory});
    }
    // Folders come first, then names without regard to case, with exact comparison settling names
    // that differ in case alone. FolderEntryModel::rowOf searches by halves on this order, so a
    // change here needs the same change there.
    std::sort(shown.begin(), shown.end(), [](const FolderEntry& a, const FolderEntry& b) {
        if (a.folder != b.folder)
            return a.folder;
        const int order = a.name.compare(b.name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    QStringList names;
    names.reserve(static_cast<qsizetype>(shown.size()));
    for (const FolderEntry& entry : shown)
        names.append(entry.name);
    // Sorted again because the completer wants one run over files and folders together: a folder
    // "src" and a file "a.csv" show as src, a.csv but complete from a.csv, src.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return {std::move(shown), std::move(names)};
}

// Frees a folder's worth of names on a thread of its own: one name at a time, a folder of many
// would hold the window for as long.
template <typename T>
void freeOffThread(T&& value, std::size_t count)
{
    // Up to 1000 entries the value is not moved from, and the caller's own variable frees it.
    // Above that it moves into a shared pointer, so copying the closure never copies the names.
    if (count > 1000)
        startDetachedThread(
            [old = std::make_shared<std::decay_t<T>>(std::forward<T>(value))]() mutable { old.reset(); });
}

} // namespace

FolderEntryModel::FolderEntryModel(QObject* parent) : QAbstractListModel(parent)
{
    // Made once: without a platform theme each lookup is a fresh search of the icon themes.
    // Without a theme, the style's own.
    const QAbstractFileIconProvider icons;
    folderIcon_ = icons.icon(QAbstractFileIconProvider::Folder);
    if (folderIcon_.isNull())
        folderIcon_ = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    fileIcon_ = icons.icon(QAbstractFileIconProvider::File);
    if (fileIcon_.isNull())
        fileIcon_ = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

// The entries must come in shownFolder's order. The swap leaves the old ones in the parameter, to
// be freed after the views have been told of the reset; their count is read before the move
// empties them.
void FolderEntryModel::setEntries(std::vector<FolderEntry> entries)
{
    beginResetModel();
    std::swap(entries_, entries);
    endResetModel();
    const std::size_t count = entries.size();
    freeOffThread(std::move(entries), count);
}

// Gives the row of a name without regard to case, or -1; a folder is found before a file of the
// same name. With rows Docs (a folder), a.csv and B.csv, "b.csv" misses in the folder part, row 0,
// and is found in the file part at row 2.
int FolderEntryModel::rowOf(const QString& name) const
{
    // Searched in order, folders and files apart: a lookup as the user types costs no walk of a
    // folder of many entries.
    const auto files = std::partition_point(entries_.begin(), entries_.end(),
                                            [](const FolderEntry& entry) { return entry.folder; });
    for (const auto& [first, last] : {std::pair(entries_.begin(), files), std::pair(files, entries_.end())}) {
        const auto it =
            std::lower_bound(first, last, name, [](const FolderEntry& entry, const QString& wanted) {
                return entry.name.compare(wanted, Qt::CaseInsensitive) < 0;
            });
        if (it != last && it->name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(it - entries_.begin());
    }
    return -1;
}

int FolderEntryModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: an entry has no rows below it, so a valid parent answers zero.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FolderEntryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const FolderEntry& shown = entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return shown.name;
    case Qt::DecorationRole: return shown.folder ? folderIcon_ : fileIcon_;
    default: return {};
    }
}

// The folder is set last, once the widgets it fills exist. The dialog is still hidden then, so
// nothing is listed until showEvent, and the caller can first set the file types and offer a name.
ListFileDialog::ListFileDialog(QWidget* owner, const QString& folder, AcceptMode mode)
    : QDialog(owner), mode_(mode), entries_(new FolderEntryModel(this))
{
    setWindowTitle(mode == AcceptOpen ? "Open" : "Save As");
    setAccessibleName(windowTitle());
    resize(560, 360);

    lookIn_ = new QComboBox(this);
    lookIn_->setObjectName("lookInCombo");
    lookIn_->setAccessibleName("Look in");
    auto* up = new QToolButton(this);
    up->setObjectName("toParentButton");
    up->setText("Up");
    up->setAccessibleName("Up one level");
    view_ = new QListView(this);
    view_->setObjectName("listView");
    view_->setAccessibleName("Files");
    view_->setModel(entries_);
    // One height for every row, laid out a batch at a time: a folder of many entries holds the
    // window for no longer than a few.
    view_->setUniformItemSizes(true);
    view_->setLayoutMode(QListView::Batched);
    view_->setBatchSize(500);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    state_ = new QLabel(this);
    state_->setObjectName("listingState");
    name_ = new QLineEdit(this);
    name_->setObjectName("fileNameEdit");
    name_->setAccessibleName("File name");
    // Over the names in one order, so that each key finds its completions without a walk.
    names_ = new QStringListModel(this);
    auto* completer = new QCompleter(names_, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // The completer trusts this and searches by halves: names_ may be given only lists sorted
    // without regard to case, or completions would go missing.
    completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    name_->setCompleter(completer);
    types_ = new QComboBox(this);
    types_->setObjectName("fileTypeCombo");
    types_->setAccessibleName("Files of type");
    accept_ = new QPushButton(mode == AcceptOpen ? "&Open" : "&Save", this);
    // Return in the name box takes the name, also when its completions show: their popup hands
    // the key to the box alone, never on to a default button.
    accept_->setAutoDefault(false);
    auto* cancel = new QPushButton("Cancel", this);
    // Return travels on from the name box to the dialog, which would press Cancel if it were left
    // to become the default button.
    cancel->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Look in:", this));
    top->addWidget(lookIn_, 1);
    top->addWidget(up);
    auto* bottom = new QGridLayout;
    auto* nameLabel = new QLabel("File &name:", this);
    nameLabel->setBuddy(name_);
    auto* typeLabel = new QLabel("Files of &type:", this);
    typeLabel->setBuddy(types_);
    bottom->addWidget(nameLabel, 0, 0);
    bottom->addWidget(name_, 0, 1);
    bottom->addWidget(accept_, 0, 2);
    bottom->addWidget(typeLabel, 1, 0);
    bottom->addWidget(types_, 1, 1);
    bottom->addWidget(cancel, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view_, 1);
    layout->addWidget(state_);
    layout->addLayout(bottom);

    connect(accept_, &QPushButton::clicked, this, &ListFileDialog::accept);
    connect(name_, &QLineEdit::returnPressed, this, &ListFileDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ListFileDialog::reject);
    // At the top of a tree the parent comes back empty or unchanged, and the button then does
    // nothing.
    connect(up, &QToolButton::clicked, this, [this] {
        const QString parent = fromUtf8(fs::folderOf(utf8(folder_)));
        if (!parent.isEmpty() && parent != folder_)
            setDirectory(parent);
    });
    // The activated signal comes from the user's choice alone, so setDirectory can refill this box
    // without being called again from here. The item's text is a copy and outlasts that refill.
    connect(lookIn_, &QComboBox::activated, this,
            [this](int index) { setDirectory(lookIn_->itemText(index)); });
    connect(types_, &QComboBox::activated, this, [this] {
        list();
        emit filterSelected(selectedNameFilter());
    });
    connect(view_, &QListView::activated, this, &ListFileDialog::entryActivated);
    // The selection model comes with setModel, so this connection has to follow it; setting
    // another model later would leave it on the old one.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid())
                    return;
                const FolderEntry& entry = entries_->entry(current.row());
                if (offering_)
                    return;
                // A folder made current leaves the typed name alone, though its path is still
                // announced below.
                if (!entry.folder)
                    name_->setText(entry.name);
                emit currentChanged(pathOf(entry.name));
            });
    name_->setFocus();
    setDirectory(folder);
}

ListFileDialog::~ListFileDialog() = default;

QString ListFileDialog::pathOf(const QString& name) const
{
    return fromUtf8(fs::joinPath(utf8(folder_), utf8(name)));
}

void ListFileDialog::setDirectory(const QString& folder)
{
    std::string path = utf8(folder);
    // Kept as the user's form, a trailing separator aside.
    while (path.size() > fs::rootLength(path) && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    folder_ = fromUtf8(path);
    // A look still under way was for a name typed before the move; its late answer must not close
    // the dialog or change the folder again.
    checking_.drop();
    lookIn_->clear();
    // Added from the chain's end, since the first item put into an empty combo box becomes the one
    // it shows.
    const std::vector<std::string> chain = fs::folderChain(path);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        lookIn_->addItem(fromUtf8(*it));
    if (isVisible())
        list();
}

// Listed afresh at each showing, as a dialog kept between runs may find its folder changed.
void ListFileDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    list();
}

// Accepting and cancelling both end here, so a late answer cannot take a name once the dialog has
// closed.
void ListFileDialog::done(int result)
{
    checking_.drop();
    QDialog::done(result);
}

void ListFileDialog::list()
{
    // Emptied before the listing starts, so that the former folder's entries cannot be picked
    // under the new folder's path.
    entries_->setEntries({});
    // This shares the model's strings, so emptying the model drops just one reference and the real
    // freeing is left to freeOffThread.
    QStringList names = names_->stringList();
    names_->setStringList({});
    const auto count = static_cast<std::size_t>(names.size());
    freeOffThread(std::move(names), count);
    state_->setText("Listing " + folder_ + " ...");
    // The work runs on another thread and so gets copies of the folder and patterns, not the
    // dialog's own fields. An empty result here means that the handler will be called later.
    auto shown = listing_.start(
        [list = folderSource().list, folder = utf8(folder_), patterns = patternsOf(selectedNameFilter())] {
            return shownFolder(list(folder), patterns);
        },
        [this](std::optional<ShownFolder> late, std::exception_ptr error) {
            guarded([&] {
                // An Error becomes the text under the empty list; any other exception passes on to
                // guarded. Either way late is not read, as it holds a folder only when there was
                // no error.
                if (error) {
                    try {
                        std::rethrow_exception(error);
                    } catch (const Error& failure) {
                        state_->setText(QString::fromUtf8(failure.what()));
                        return;
                    }
                }
                listed(std::move(*late));
            });
        },
        listingPatience());
    if (shown)
        listed(std::move(*shown));
}

void ListFileDialog::listed(ShownFolder shown)
{
    state_->clear();
    entries_->setEntries(std::move(shown.entries));
    names_->setStringList(shown.names);
    // The name offered is selected once its folder is listed, as the user would select it.
    offer(name_->text().isEmpty() ? -1 : entries_->rowOf(name_->text()));
}

void ListFileDialog::offer(int row)
{
    // Shown selected, but no selection of the user's: nothing reads the file for it.
    if (row < 0 || entries_->entry(row).folder)
        return;
    // setCurrentIndex raises currentChanged before it returns; the flag makes that handler stop
    // before it sets the name or announces a path.
    offering_ = true;
    view_->setCurrentIndex(entries_->index(row));
    offering_ = false;
}

// Offers a file as if already chosen. A bare name stays in the present folder; a full path moves
// the dialog to its folder first. The path is remembered in selectedPath_, which accept takes
// without looking it up.
void ListFileDialog::selectFile(const QString& file)
{
    const std::string path = utf8(file);
    const std::string folder = fs::folderOf(path);
    if (folder.empty()) {
        name_->setText(file);
        selectedPath_ = pathOf(file);
        return;
    }
    name_->setText(fromUtf8(fs::lastComponent(path)));
    if (fromUtf8(folder) != folder_)
        setDirectory(fromUtf8(folder));
    // Built only after setDirectory, because pathOf joins the name to the present folder.
    selectedPath_ = pathOf(name_->text());
    // While a listing is pending the model is empty, and listed() makes the offer when it ends.
    if (!listing_.pending())
        offer(entries_->rowOf(name_->text()));
}

// Holds at most one path, set by take and kept through a later Cancel, so callers check the result
// of exec first.
QStringList ListFileDialog::selectedFiles() const
{
    return chosen_.isEmpty() ? QStringList() : QStringList{chosen_};
}

void ListFileDialog::setNameFilters(const QStringList& filters)
{
    filters_ = filters;
    types_->clear();
    // The first filter becomes the current one, whatever was selected before. No filterSelected is
    // raised, as that follows the user's own choice.
    types_->addItems(filters);
    if (isVisible())
        list();
}

QString ListFileDialog::selectedNameFilter() const
{
    return types_->currentText().isEmpty() ? QStringLiteral("*") : types_->currentText();
}

void ListFileDialog::selectNameFilter(const QString& filter)
{
    if (const int at = types_->findText(filter); at >= 0) {
        types_->setCurrentIndex(at);
        if (isVisible())
            list();
    }
}

QString ListFileDialog::typedName() const
{
    return name_->text();
}

void ListFileDialog::entryActivated(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const FolderEntry& entry = entries_->entry(index.row());
    if (entry.folder) {
        // pathOf builds a new string before the call, which matters because listing the new folder
        // replaces the entries that entry refers to.
        setDirectory(pathOf(entry.name));
        return;
    }
    name_->setText(entry.name);
    accept();
}

// Settles the name by the cheapest test that can: its form, then the offered path, then the
// present listing, and last a look at the disk.
void ListFileDialog::accept()
{
    const QString typed = name_->text();
    if (typed.isEmpty())
        return;
    const std::string text = utf8(typed);
    const QString path = fs::rootLength(text) ? typed : pathOf(typed);
    if (typed == u".." || text.back() == '/' || text.back() == '\\') {
        // Cleared first, or listed() would look for the typed text as a name in the new folder.
        name_->clear();
        setDirectory(typed == u".." ? fromUtf8(fs::folderOf(utf8(folder_))) : path);
        return;
    }
    if (path == selectedPath_)
        return take(path, false);
    // A bare name the folder's listing knows needs no look.
    const bool bare = fs::folderOf(text).empty();
    if (bare && !listing_.pending()) {
        // A name not in the listing, such as a new one to save under, gives -1 and is taken as a
        // file.
        const int row = entries_->rowOf(typed);
        return take(path, row >= 0 && entries_->entry(row).folder);
    }
    // Elsewhere, or not listed yet: asked on a thread of its own; meanwhile the dialog answers,
    // and Cancel or another name drops the look.
    state_->setText("Looking for " + path + " ...");
    const auto isFolder = [status = folderSource().status, path = utf8(path)] {
        try {
            const auto entry = status(path);
            return entry && entry->isDirectory;
        } catch (const Error&) {
            return false; // the open or the write says why
        }
    };
    const auto folder = checking_.start(
        isFolder,
        [this, path](std::optional<bool> late, std::exception_ptr) {
            state_->clear();
            take(path, late.value_or(false));
        },
        listingPatience());
    // Tests whether an answer came in time, not whether the path is a folder; that is the value
    // inside.
    if (folder) {
        state_->clear();
        take(path, *folder);
    }
}

void ListFileDialog::take(const QString& path, bool folder)
{
    if (folder) {
        name_->clear();
        setDirectory(path);
        return;
    }
    // Stored before closing, since the caller reads it as soon as exec returns. The base class's
    // accept is named outright: this class's own would start over with the typed name.
    chosen_ = path;
    QDialog::accept();
}

} // namespace tandrel
