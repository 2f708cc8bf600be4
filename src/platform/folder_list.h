// The folder list: the current folder's ancestors from the root, then its subfolders.
// Double-click or Enter on an entry enters that folder.
#pragma once

#include "core/fs.h"

#include <QListWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandrel {

class FolderList : public QListWidget {
    Q_OBJECT
public:
    // The item data under which each entry keeps its full path (bytes) and its depth.
    static constexpr int PathRole = Qt::UserRole;
    static constexpr int DepthRole = Qt::UserRole + 1;
    static constexpr int indentPerLevel = 8;

    // Starts at the process's current folder.
    explicit FolderList(QWidget* parent = nullptr);

    // A full path, with a trailing separator only at the root.
    const std::string& directory() const { return directory_; }
    // Throws IoError and stays where it is when the folder cannot be entered. Emits
    // changed() only when it is another folder (compared as the file system compares).
    // An empty text changes nothing.
    void setDirectory(const std::string& folder);
    // The listing of directory() its last change was made from, once: the file list is
    // filled from it rather than listing the folder again. Nothing once taken.
    std::optional<std::vector<fs::DirEntry>> takeListing() { return std::exchange(listing_, std::nullopt); }

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void enterItem(const QListWidgetItem* item);
    void fill(const std::vector<std::string>& subfolders);
    std::string directory_;
    int folderRow_ = 0; // the entry of directory_ itself
    std::optional<std::vector<fs::DirEntry>> listing_;
};

} // namespace tandrel
