#include "platform/qt/folder_list_widget.h"

#include "core/error.h"
#include "core/file_enumerator.h"
#include "core/fs.h"
#include "core/volumes.h"
#include "platform/error_report.h"
#include "platform/picture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

// Outside any namespace, as Qt's resource initialiser asks.
static void initFolderPictures()
{
    Q_INIT_RESOURCE(folders);
}

namespace tandrel {

namespace {
constexpr int itemHeight = 16;

// Indents each entry by its depth, as a tree would, and keeps every row 16 pixels high.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(shifted.rect.left() + indentOf(index));
        QStyledItemDelegate::paint(painter, shifted, index);
        // The style draws the focus only after a Tab, and not in every style: a list that
        // has the focus always frames its current entry.
        if (option.state & QStyle::State_HasFocus) {
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(shifted.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width() + indentOf(index), itemHeight};
    }

private:
    static int indentOf(const QModelIndex& index)
    {
        return index.data(FolderListWidget::DepthRole).toInt() * FolderListWidget::indentPerLevel;
    }
};

QListWidgetItem* makeItem(const std::string& text, const std::string& path, int depth, const QIcon& icon)
{
    auto* item = new QListWidgetItem(icon, QString::fromUtf8(text));
    item->setData(FolderListWidget::PathRole, QByteArray::fromStdString(path));
    item->setData(FolderListWidget::DepthRole, depth);
    return item;
}

FolderListWidget::Listed listedFolder(const FolderSource& source, const std::string& folder, bool listIt)
{
    FolderListWidget::Listed listed;
    if (!listIt) {
        source.check(folder);
        return listed;
    }
    listed.entries = source.list(folder);
    listed.subfolders = visibleFolderNames(*listed.entries);
    return listed;
}
} // namespace

FolderListWidget::FolderListWidget(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    directory_ = fs::normalFolder(fs::currentFolder());
    fill({});
    Volumes::system().enter(directory_);
    const std::string start = directory_;
    const auto show = [this](Listed listed) {
        listed.folder = directory_;
        enter(std::move(listed));
    };
    try {
        auto listed =
            task_.start([source = folderSource(), start] { return listedFolder(source, start, true); },
                        [show](std::optional<Listed> later, std::exception_ptr) {
                            if (later)
                                guarded([&] { show(std::move(*later)); });
                        },
                        listingPatience());
        if (listed)
            show(std::move(*listed));
    } catch (const Error&) {
        // A start folder that cannot be listed still shows its ancestors to climb out by.
    }
}

void FolderListWidget::setDirectory(const std::string& folder)
{
    choose(folder, false);
}

void FolderListWidget::setDirectoryOf(const std::string& path)
{
    choose(path, true);
}

void FolderListWidget::choose(const std::string& path, bool fileStandsForItsFolder)
{
    if (path.empty())
        return;
    chosen_ = true;
    const std::string target = fs::normalFolder(path);
    const std::string folderOfFile = fileStandsForItsFolder ? fs::folderOf(target) : std::string();
    // The folder shown is checked, as entering it would be, but not listed again once its
    // subfolders are shown. Whether a path names a file is asked there too: a stat may block.
    auto listed = task_.start(
        [source = folderSource(), path, target, folderOfFile, shown = directory_, whole = subfoldersShown_] {
            std::string folder = target;
            if (!folderOfFile.empty()) {
                const auto status = source.status(path);
                if (status && !status->isDirectory)
                    folder = folderOfFile;
            }
            Listed found = listedFolder(source, folder, folder != shown || !whole);
            found.folder = folder;
            return found;
        },
        [this](std::optional<Listed> later, std::exception_ptr error) {
            if (error)
                failedLater(error);
            else
                guarded([&] { enter(std::move(*later)); });
        },
        listingPatience());
    if (listed)
        enter(std::move(*listed));
}

void FolderListWidget::enter(Listed listed)
{
    if (!listed.entries)
        return;
    const bool another = listed.folder != directory_;
    directory_ = std::move(listed.folder);
    listing_ = std::move(listed.entries);
    fill(listed.subfolders);
    subfoldersShown_ = true;
    if (!another)
        return;
    Volumes::system().enter(directory_);
    emit changed();
}

void FolderListWidget::failedLater(std::exception_ptr error)
{
    guarded([&] { std::rethrow_exception(error); });
    setCurrentRow(folderRow_);
    emit choiceFailed();
}

void FolderListWidget::fill(const std::vector<std::string>& subfolders)
{
    // The program's own pictures: the style's would probe every icon theme on the disk.
    static const bool pictures = (initFolderPictures(), true);
    (void)pictures;
    const QIcon openIcon(programPicture(":/folder_open.xpm"));
    const QIcon closedIcon(programPicture(":/folder_closed.xpm"));
    clear();

    // The root shows itself ("/", "C:\"); each folder below it, its own name.
    const std::vector<std::string> chain = fs::folderChain(directory_);
    for (std::size_t i = 0; i < chain.size(); ++i)
        addItem(makeItem(i == 0 ? chain[i] : fs::lastComponent(chain[i]), chain[i], static_cast<int>(i),
                         openIcon));
    const int depth = static_cast<int>(chain.size()) - 1;
    folderRow_ = count() - 1;
    QListWidgetItem* current = item(folderRow_);

    for (const auto& name : subfolders)
        addItem(makeItem(name, fs::joinPath(directory_, name), depth + 1, closedIcon));

    setCurrentItem(current);
    scrollToItem(current);
}

void FolderListWidget::enterItem(const QListWidgetItem* entry)
{
    const std::string path = entry->data(PathRole).toByteArray().toStdString();
    // Called from Qt's event dispatch: no error may cross it. A folder that could not be
    // entered must not stay highlighted as if it were the one shown.
    if (!guarded([&] { setDirectory(path); }))
        setCurrentRow(folderRow_);
}

void FolderListWidget::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        event->accept();
        enterItem(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FolderListWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (const QListWidgetItem* entry = itemAt(event->position().toPoint())) {
            event->accept();
            enterItem(entry);
            return;
        }
    }
    QListWidget::mouseDoubleClickEvent(event);
}

} // namespace tandrel
