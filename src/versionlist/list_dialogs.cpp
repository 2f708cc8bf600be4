// The version-list file dialogs and the description window that goes with them.
#include "versionlist/list_dialogs.h"

#include "app/form1.h"
#include "core/fs.h"
#include "core/saved_list.h"
#include "core/version_list.h"
#include "platform/background_listing.h"
#include "platform/error_report.h"
#include "platform/qt/control_native.h"
#include "platform/status_box.h"
#include "versionlist/qt/info.h"

#include "versionlist/qt/list_file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace tandrel {

namespace {

// Save's file types: the version list first, as it always was.
const QString versionListSaveFilter = QStringLiteral("Version List (*.csv)");
const QString baselineSaveFilter = QStringLiteral("Baseline with hashes (*.json)");

// Raises the dialog's show and hide as the two handlers.
class DialogWatcher : public QObject {
public:
    DialogWatcher(QObject* dialog, std::function<void()> shown, std::function<void()> hidden)
        : QObject(dialog), shown_(std::move(shown)), hidden_(std::move(hidden))
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && !static_cast<QWidget*>(watched)->isHidden()
            && event->type() == QEvent::Show)
            guarded(shown_);
        else if (watched == parent() && event->type() == QEvent::Hide)
            guarded(hidden_);
        return false;
    }

private:
    std::function<void()> shown_;
    std::function<void()> hidden_;
};

// Keeps the description window in front of the dialog: shown once the dialog is on the
// screen, and raised again whenever a click or the focus brings the dialog up, since the
// window manager raises a dialog over the small windows that belong to it.
class InfoInFront : public QObject {
public:
    explicit InfoInFront(QWindow* dialog) : QObject(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent())
            return false;
        if (!shown_ && event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            shown_ = true;
            info->show();
            info->raise();
        } else if (shown_
                   && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn)) {
            info->raise();
        }
        return false;
    }

private:
    bool shown_ = false;
};

// The list folder of an installed program is made on the first save; until then a dialog
// starts in the nearest folder above it that exists.
std::string existingFolderAtOrAbove(const FolderSource& source, std::string folder)
{
    const auto isFolder = [&](const std::string& path) {
        const auto status = source.status(path);
        return status && status->isDirectory;
    };
    while (!isFolder(folder) && fs::folderOf(folder) != folder && !fs::folderOf(folder).empty())
        folder = fs::folderOf(folder);
    return folder;
}

// A name accepted with Enter while its completion showed leaves the completer's popup up,
// holding the pointer: the next click anywhere would only close it.
void hideCompleterPopups(QWidget& dialog)
{
    for (QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (completer->popup()->isVisible())
            completer->popup()->hide();
}

// What the description window shows of the saved list at path; nothing when no file is there.
std::optional<std::string> firstLineOf(const FolderSource& source, const std::string& path)
{
    const auto entry = source.status(path);
    if (path.empty() || !entry || !entry->isRegular)
        return std::nullopt;
    // The box shows at most maxLength characters of at most four bytes each.
    return savedListDescription(path, 4 * DescriptionMemo::maxLength);
}

} // namespace

VersionListDialogs::VersionListDialogs(TForm1& form) : form_(form) {}

VersionListDialogs::~VersionListDialogs()
{
    delete std::exchange(form_.OpenDialog, nullptr);
    delete std::exchange(form_.SaveDialog, nullptr);
}

std::string VersionListDialogs::answeringFolder(const std::string& folder)
{
    // Asked on a thread of its own: Qt's dialog asks its folder on the window's thread, and a
    // share that does not answer at once gets the home folder instead.
    auto found =
        probing_.start([source = folderSource(), folder] { return existingFolderAtOrAbove(source, folder); },
                       {}, listingPatience());
    probing_.drop();
    return found ? *found : fs::homeFolder();
}

ListFileDialog* VersionListDialogs::makeDialog(bool save)
{
    auto* dialog = new ListFileDialog(widgetOf(&form_), QString::fromUtf8(answeringFolder(folder_)),
                                      save ? ListFileDialog::AcceptSave : ListFileDialog::AcceptOpen);
    dialog->setNameFilters({"Version List (*.csv)"});
    TForm1& form = form_;
    new DialogWatcher(
        dialog, [&form] { form.DialogShow(&form); },
        [&form, dialog] {
            hideCompleterPopups(*dialog);
            form.DialogClose(&form);
        });
    return dialog;
}

ListFileDialog* VersionListDialogs::openDialog()
{
    if (!form_.OpenDialog) {
        form_.OpenDialog = makeDialog(false);
        // A baseline opens as a list does; the version list stays the type first offered.
        form_.OpenDialog->setNameFilters({"Version lists (*.csv)", "Baselines (*.json)", "All files (*)"});
        QObject::connect(form_.OpenDialog, &ListFileDialog::currentChanged, form_.OpenDialog,
                         [this](const QString& path) {
                             openDialogCurrent_ = path.toStdString();
                             guarded([this] { form_.OpenDialogSelectionChange(&form_); });
                         });
        // Offered again only where its folder answers at once; elsewhere the dialog starts at home.
        const std::string lastFolder = fs::folderOf(lastOpened_);
        if (!lastOpened_.empty() && answeringFolder(lastFolder) == lastFolder)
            form_.OpenDialog->selectFile(QString::fromUtf8(lastOpened_));
    }
    return form_.OpenDialog;
}

std::optional<std::string> VersionListDialogs::runOpenDialog()
{
    ListFileDialog* dialog = openDialog();
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        lastOpened_ = dialog->selectedFiles().first().toStdString();
        dialog->selectFile(QString::fromUtf8(lastOpened_));
        return lastOpened_;
    }
    // The folder the user moved to, its history and the typed name go with this dialog; the
    // next run makes one as the last choice left it.
    delete std::exchange(form_.OpenDialog, nullptr);
    return std::nullopt;
}

std::optional<std::string> VersionListDialogs::runSaveDialog(const SaveNames& names)
{
    ListFileDialog* dialog = saveDialog();
    dialog->setDirectory(QString::fromUtf8(answeringFolder(folder_)));
    dialog->selectFile(QString::fromUtf8(baselineChosen() ? names.baseline : names.list));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().first().toStdString();
}

ListFileDialog* VersionListDialogs::saveDialog()
{
    if (!form_.SaveDialog) {
        form_.SaveDialog = makeDialog(true);
        form_.SaveDialog->setNameFilters({versionListSaveFilter, baselineSaveFilter});
        // The proposal follows the file type while the user has not typed a name of their own.
        QObject::connect(form_.SaveDialog, &ListFileDialog::filterSelected, form_.SaveDialog,
                         [this](const QString& filter) {
                             const bool baseline = filter == baselineSaveFilter;
                             if (form_.SaveDialog->typedName().toStdString()
                                 == (baseline ? proposed_.list : proposed_.baseline))
                                 form_.SaveDialog->selectFile(
                                     QString::fromUtf8(baseline ? proposed_.baseline : proposed_.list));
                         });
    }
    return form_.SaveDialog;
}

bool VersionListDialogs::baselineChosen() const
{
    return form_.SaveDialog && form_.SaveDialog->selectedNameFilter() == baselineSaveFilter;
}

void VersionListDialogs::showFirstLineOf(const std::string& path)
{
    // Read on a thread of its own, as the file may lie on a dead share; a later selection
    // drops the reading of an earlier one.
    const auto show = [](const std::optional<std::string>& line) {
        if (line)
            info->Memo->setFirstLine(*line);
    };
    const auto line =
        preview_.start([source = folderSource(), path] { return firstLineOf(source, path); },
                       [show](std::optional<std::optional<std::string>> late, std::exception_ptr error) {
                           guarded([&] {
                               if (error)
                                   std::rethrow_exception(error);
                               show(*late);
                           });
                       },
                       listingPatience());
    if (line)
        show(*line);
}

void VersionListDialogs::abort()
{
    if (saving_.pending())
        saveStopped_->store(true);
    saving_.drop();
    deferredLoad_.clear();
    deferredList_.reset();
    if (reading_.pending()) {
        reading_.drop();
        form_.Status->setText(statusBefore_);
    }
}

void TForm1::DialogShow(Object*)
{
    versionLists().dropFirstLine();
    info->Memo->clear();
    // Shown over the application-modal dialog, the window must belong to it, or the
    // dialog's modality would keep every key from it.
    QWidget* dialog = OpenDialog && OpenDialog->isVisible() ? OpenDialog : SaveDialog;
    const QPoint at = info->pos();
    const QSize inner = info->size();
    info->setParent(dialog, Tinfo::frameFlags);
    info->move(at);
    info->resize(inner);
    // Mapped before the dialog, the window would go under it once the window manager has
    // framed the dialog.
    new InfoInFront(dialog->windowHandle());
}

void TForm1::DialogClose(Object*)
{
    versionLists().dropFirstLine();
    QWidget* dialog = info->parentWidget();
    // The name box's completions can pop up again as the dialog takes the name, after it
    // is gone; left open, that popup would keep every key from the window.
    if (dialog) {
        const auto closeCompletions = [completers = dialog->findChildren<QCompleter*>()] {
            for (QCompleter* completer : completers)
                completer->popup()->hide();
        };
        closeCompletions();
        QTimer::singleShot(0, dialog, closeCompletions);
    }
    if (dialog && dialog->windowHandle())
        qDeleteAll(dialog->windowHandle()->findChildren<InfoInFront*>(Qt::FindDirectChildrenOnly));
    const QPoint at = info->pos();
    const QSize inner = info->size();
    info->hide();
    // Back on its own: the window lives as long as the program, not as the dialog.
    info->setParent(nullptr, Tinfo::frameFlags);
    info->move(at);
    info->resize(inner);
}

void TForm1::OpenDialogSelectionChange(Object*)
{
    versionLists().showFirstLineOf(versionLists().openDialogCurrent());
}

} // namespace tandrel
