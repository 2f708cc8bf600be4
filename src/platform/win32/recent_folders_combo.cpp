#include "platform/recent_folders_combo.h"

#include "core/recent_folders.h"
#include "platform/win32/combo_box.h"

#include <vector>

namespace tandrel {

namespace {
// The entries' bytes beside the texts the box shows, in the same order.
struct RecentNative : ComboNative {
    explicit RecentNative(Control* parent) : ComboNative(parent, true, RecentFoldersCombo::capacity) {}
    std::vector<std::string> folders;
};

RecentNative& recentNative(const RecentFoldersCombo& box)
{
    return static_cast<RecentNative&>(box.native());
}
} // namespace

RecentFoldersCombo::RecentFoldersCombo(Control* parent)
    : Control(std::make_unique<RecentNative>(parent), parent)
{
}

void RecentFoldersCombo::recordFolder(const std::string& folder)
{
    RecentNative& box = recentNative(*this);
    std::vector<std::string> entries = box.folders;
    const RecentFolderUpdate update = recordRecentFolder(entries, folder, static_cast<std::size_t>(capacity));
    // The box's own messages go to its parent only for what the user does: nothing here
    // calls the change handler.
    if (update.inserted)
        box.insert(0, folder);
    if (update.droppedLast)
        box.remove(box.count() - 1);
    box.folders = std::move(entries);
    box.setCurrent(update.selected);
}

void RecentFoldersCombo::addFolder(const std::string& folder)
{
    RecentNative& box = recentNative(*this);
    box.add(folder);
    box.folders.push_back(folder);
}

void RecentFoldersCombo::clear()
{
    RecentNative& box = recentNative(*this);
    box.clear();
    box.folders.clear();
}

void RecentFoldersCombo::setCurrentIndex(int index)
{
    recentNative(*this).setCurrent(index);
}

std::string RecentFoldersCombo::folderAt(int index) const
{
    const auto& folders = recentNative(*this).folders;
    if (index < 0 || index >= static_cast<int>(folders.size()))
        return {};
    return folders[static_cast<std::size_t>(index)];
}

int RecentFoldersCombo::count() const
{
    return recentNative(*this).count();
}

int RecentFoldersCombo::selectedIndex() const
{
    // While the user types, the text matches no entry: nothing is selected.
    const RecentNative& box = recentNative(*this);
    const int index = box.current();
    if (index < 0 || box.text() != box.itemText(index))
        return -1;
    return index;
}

void RecentFoldersCombo::setOnChange(std::function<void()> handler)
{
    RecentNative& box = recentNative(*this);
    if (!handler) {
        box.chosen = nullptr;
        box.edited = nullptr;
        return;
    }
    box.chosen = [handler](int) { handler(); };
    box.edited = handler;
}

} // namespace tandrel
