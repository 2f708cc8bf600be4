// The Qt side of the version-list dialogs: the file dialogs themselves and the description
// window that goes with them.
#include "versionlist/list_dialogs.h"

#include "app/form1.h"
#include "platform/error_report.h"
#include "platform/qt/control_native.h"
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

// A name accepted with Enter while its completion showed leaves the completer's popup up,
// holding the pointer: the next click anywhere would only close it.
void hideCompleterPopups(QWidget& dialog)
{
    for (QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (completer->popup()->isVisible())
            completer->popup()->hide();
}

} // namespace

VersionListDialogs::~VersionListDialogs()
{
    delete std::exchange(form_.OpenDialog, nullptr);
    delete std::exchange(form_.SaveDialog, nullptr);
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

void VersionListDialogs::showDescriptionBesideDialog()
{
    info->Memo->clear();
    // Shown over the application-modal dialog, the window must belong to it, or the
    // dialog's modality would keep every key from it.
    QWidget* dialog = form_.OpenDialog && form_.OpenDialog->isVisible() ? form_.OpenDialog : form_.SaveDialog;
    const QPoint at = info->pos();
    const QSize inner = info->size();
    info->setParent(dialog, Tinfo::frameFlags);
    info->move(at);
    info->resize(inner);
    // Mapped before the dialog, the window would go under it once the window manager has
    // framed the dialog.
    new InfoInFront(dialog->windowHandle());
}

void VersionListDialogs::takeDescriptionBack()
{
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

} // namespace tandrel
