// The file dialog of the version lists. Every look at the file system it makes (the folder's
// listing, an entry's kind, whether a typed path is a folder) runs on a thread of its own, so
// that a share that stops answering leaves the dialog, and the window under it, answering; on
// the window's thread its cost does not grow with the folder's entries: they come sorted,
// filtered and typed, and every entry of a kind shares one icon.
#pragma once

#include "platform/background_task.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QStringList>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;

namespace tandrel {

struct FolderEntry {
    QString name;
    bool folder = false;
};

// A folder as the dialog shows it, made on the listing's thread: its entries, and their names
// in the completions' order.
struct ShownFolder {
    std::vector<FolderEntry> entries;
    QStringList names;
};

// The entries of one folder as listed: folders first, then files, each by name without
// regard to case.
class FolderEntryModel : public QAbstractListModel {
public:
    explicit FolderEntryModel(QObject* parent);

    void setEntries(std::vector<FolderEntry> entries);
    const FolderEntry& entry(int row) const { return entries_[static_cast<std::size_t>(row)]; }
    // The row of the entry named so, letter case aside; -1 when none is.
    int rowOf(const QString& name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<FolderEntry> entries_;
    QIcon folderIcon_;
    QIcon fileIcon_;
};

class ListFileDialog : public QDialog {
    Q_OBJECT
public:
    enum AcceptMode { AcceptOpen, AcceptSave };

    // Lists folder once shown, and again at each showing.
    ListFileDialog(QWidget* owner, const QString& folder, AcceptMode mode);
    ~ListFileDialog() override;

    AcceptMode acceptMode() const { return mode_; }
    // The folder shown; its listing may still be on its way.
    QDir directory() const { return QDir(folder_); }
    void setDirectory(const QString& folder);
    // A full path moves to its folder and offers its name; a bare name is offered in the
    // folder shown. A file selected so is taken as a file when accepted, without a look.
    void selectFile(const QString& file);
    // The file accepted; nothing before.
    QStringList selectedFiles() const;
    // "Name (*.a *.b)" each; the first is in force until the user chooses another.
    void setNameFilters(const QStringList& filters);
    QStringList nameFilters() const { return filters_; }
    QString selectedNameFilter() const;
    void selectNameFilter(const QString& filter);
    // The name box's text as it stands.
    QString typedName() const;

    FolderEntryModel* entries() const { return entries_; }
    // Whether the folder's listing, or the look at a typed path, is still on its way.
    bool listing() const { return listing_.pending(); }
    bool checking() const { return checking_.pending(); }

public slots:
    // Takes the typed name: a folder is moved into, anything else is the file chosen. Where
    // that takes a look at the file system, the dialog goes on answering until it comes back.
    void accept() override;
    void done(int result) override;

signals:
    // The entry made current in the list, as a full path.
    void currentChanged(const QString& path);
    // The user chose the file type.
    void filterSelected(const QString& filter);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void list();
    void listed(ShownFolder shown);
    void entryActivated(const QModelIndex& index);
    void take(const QString& path, bool folder);
    QString pathOf(const QString& name) const;
    void offer(int row);

    AcceptMode mode_;
    QString folder_;
    QString selectedPath_; // given by selectFile
    bool offering_ = false; // the program, not the user, selects the entry
    QString chosen_;
    QStringList filters_;
    FolderEntryModel* entries_;
    QStringListModel* names_;
    QComboBox* lookIn_;
    QListView* view_;
    QLineEdit* name_;
    QComboBox* types_;
    QLabel* state_;
    QPushButton* accept_;
    BackgroundTask<ShownFolder> listing_;
    BackgroundTask<bool> checking_;
};

} // namespace tandrel
