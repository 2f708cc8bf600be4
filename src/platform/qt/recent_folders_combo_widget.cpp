/*
 * Keeps a short list of folders behind an editable box, each entry holding its folder twice: as
 * text to show and as the exact bytes that folderAt gives back.
 */
#include "platform/qt/recent_folders_combo_widget.h"

#include "core/recent_folders.h"

#include <QLineEdit>

#include <vector>

namespace tandrel {

RecentFoldersComboWidget::RecentFoldersComboWidget(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Otherwise Enter would add the typed text as an entry without its bytes.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(capacity);
}

void RecentFoldersComboWidget::recordFolder(const std::string& folder)
{
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i)
        entries.push_back(folderAt(i));
    const RecentFolderUpdate update = recordRecentFolder(entries, folder, static_cast<std::size_t>(capacity));
    const QSignalBlocker quiet(this);
    if (update.inserted)
        insertItem(0, QString::fromUtf8(folder), QByteArray::fromStdString(folder));
    // With 8 entries held before the insertion count() is 9 here, so index 8 goes.
    if (update.droppedLast)
        removeItem(count() - 1);
    setCurrentIndex(update.selected);
}

void RecentFoldersComboWidget::addFolder(const std::string& folder)
{
    addItem(QString::fromUtf8(folder), QByteArray::fromStdString(folder));
}

std::string RecentFoldersComboWidget::folderAt(int index) const
{
    // An index out of range gives an empty string.
    return itemData(index).toByteArray().toStdString();
}

int RecentFoldersComboWidget::selectedIndex() const
{
    // While the user types, the text matches no entry: nothing is selected.
    const int index = currentIndex();
    if (index < 0 || currentText() != itemText(index))
        return -1;
    return index;
}

} // namespace tandrel
