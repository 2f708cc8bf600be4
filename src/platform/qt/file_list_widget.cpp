#include "platform/qt/file_list_widget.h"

#include "core/error.h"
#include "core/file_enumerator.h"
#include "core/fs.h"
#include "core/volumes.h"
#include "platform/error_report.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QStyledItemDelegate>

namespace tandrel {

// A view of the list's own names: no copy and no item object per name, so a re-read of
// ten thousand files costs one vector and one model reset.
class NameModel : public QAbstractListModel {
public:
    NameModel(const std::vector<std::string>& names, QObject* parent)
        : QAbstractListModel(parent), names_(names)
    {
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(names_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(names_.size()))
            return {};
        return QString::fromUtf8(names_[static_cast<std::size_t>(index.row())]);
    }

    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

private:
    const std::vector<std::string>& names_;
};

namespace {
// The list lies under the status box and is never seen: a screen reader is told so, and
// does not walk its names, which are ten thousands in a large folder.
class UnseenListAccessible : public QAccessibleWidget {
public:
    explicit UnseenListAccessible(QWidget* list) : QAccessibleWidget(list, QAccessible::List) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

QAccessibleInterface* unseenListFactory(const QString&, QObject* object)
{
    if (auto* list = qobject_cast<FileListWidget*>(object))
        return new UnseenListAccessible(list);
    return nullptr;
}

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 16};
    }
};
} // namespace

FileListWidget::FileListWidget(QWidget* parent)
    : QListView(parent), directory_(fs::normalFolder(fs::currentFolder())), mask_(defaultModuleMask)
{
    static const bool accessibilityInstalled = (QAccessible::installFactory(unseenListFactory), true);
    (void)accessibilityInstalled;
    model_ = new NameModel(names_, this);
    setModel(model_);
    setItemDelegate(new FixedHeightDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!resetting_)
            emit changed();
    });
}

const std::string& FileListWidget::item(int k) const
{
    if (k < 0 || k >= count())
        throw Error("List index out of bounds (" + std::to_string(k) + ")");
    return names_[static_cast<std::size_t>(k)];
}

void FileListWidget::setMask(const std::string& mask)
{
    if (mask != mask_ || reading())
        read(wantedFolder(), mask);
}

void FileListWidget::setMaskForNextRead(const std::string& mask)
{
    mask_ = mask;
}

void FileListWidget::setDrive(const std::string& root)
{
    if (root != Volumes::system().volumeOf(wantedFolder()))
        read(Volumes::system().currentFolder(root), wantedMask());
}

void FileListWidget::applyFilePath(const std::string& folder)
{
    const std::string target = fs::normalFolder(folder);
    if (target != wantedFolder())
        read(target, wantedMask());
}

void FileListWidget::reread()
{
    read(wantedFolder(), wantedMask());
}

void FileListWidget::applyListing(const std::string& folder, std::vector<fs::DirEntry> entries)
{
    const std::string mask = wantedMask();
    task_.drop();
    showNames(folder, mask, matchingFileNames(std::move(entries), mask));
}

void FileListWidget::read(const std::string& folder, const std::string& mask)
{
    // Copies: the request outlives a superseding one that changes pending_.
    const Request request{folder, mask};
    auto names =
        task_.start([source = folderSource(),
                     request] { return matchingFileNames(source.list(request.folder), request.mask); },
                    [this, request](std::optional<std::vector<std::string>> later, std::exception_ptr error) {
                        if (!error) {
                            guarded([&] { showNames(request.folder, request.mask, std::move(*later)); });
                            return;
                        }
                        guarded([&] { std::rethrow_exception(error); });
                        emit readFailed();
                    },
                    listingPatience());
    if (names)
        showNames(folder, mask, std::move(*names));
    else
        pending_ = request;
}

void FileListWidget::showNames(const std::string& folder, const std::string& mask,
                               std::vector<std::string> names)
{
    directory_ = folder;
    mask_ = mask;
    resetting_ = true;
    model_->beginReset();
    names_ = std::move(names);
    model_->endReset();
    resetting_ = false;
    emit changed();
}

void FileListWidget::focusInEvent(QFocusEvent* event)
{
    // QAbstractItemView would make the first name current on focus, which is no choice
    // of the user's and must not raise changed().
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

} // namespace tandrel
