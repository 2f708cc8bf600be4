// The folder list: the current folder's ancestors from the root, then its subfolders.
// Double-click or Enter on an entry enters that folder.
#pragma once

#include <QListWidget>

#include <string>

namespace tandrel {

class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    // A full path, with a trailing separator only at the root.
    const std::string& directory() const { return directory_; }
    // Throws IoError and stays where it is when the folder cannot be entered. Emits
    // changed() only when it is another folder (compared as the file system compares).
    void setDirectory(const std::string& folder);

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();
    std::string directory_;
};

} // namespace tandrel
