// Window placement and recent folders across runs, in the settings file.
#include "settings/settings_file.h"

#include "core/error.h"
#include "core/fs.h"
#include "core/ini_file.h"
#include "platform/recent_folders_combo.h"
#include "platform/window_frame.h"

#include <string>

namespace tandrel {

void readSettings(TForm1& form, const std::string& settingsFile)
{
    const IniFile ini(settingsFile);
    // Applied as read: the layout pass that follows raises what is below the minimum.
    std::array<int, windowPlacement.size()> placement{};
    for (std::size_t i = 0; i < windowPlacement.size(); ++i)
        placement[i] =
            ini.readInteger(windowPlacement[i].section, windowPlacement[i].key, windowPlacement[i].fallback);
    const auto [top, left, width, height] = placement;
    setOuterBounds(form, QRect(left, top, width, height));

    // Gaps and empty values close up; nothing is compared with the file system here.
    RecentFoldersCombo& history = *form.History;
    history.clear();
    for (int i = 0; i < RecentFoldersCombo::capacity; ++i) {
        const std::string folder = ini.readString(recentFoldersSection, std::to_string(i), "");
        if (!folder.empty())
            history.addFolder(folder);
    }
    if (history.count() == 0)
        return;
    // A position outside the list selects nothing, and the folder list stays where it is.
    const int last =
        ini.readInteger(lastRecentFolder.section, lastRecentFolder.key, lastRecentFolder.fallback);
    history.setCurrentIndex(last >= 0 && last < history.count() ? last : -1);
    form.HistoryChange(&history);
}

void TForm1::FormClose(QObject*)
{
    // The user's own config folder is made on the first close. One that cannot be made is
    // reported by the write below, as any settings file that cannot be written is.
    if (places_.mode == PlacesMode::installed) {
        try {
            fs::makeFolders(fs::folderOf(places_.settingsFile), 0700);
        } catch (const IoError&) {
        }
    }
    IniFile ini(places_.settingsFile);
    const QRect bounds = outerBounds(*this);
    const std::array<int, windowPlacement.size()> placement{bounds.top(), bounds.left(), bounds.width(),
                                                            bounds.height()};
    for (std::size_t i = 0; i < windowPlacement.size(); ++i)
        ini.writeInteger(windowPlacement[i].section, windowPlacement[i].key, placement[i]);
    for (int i = 0; i < History->count(); ++i)
        ini.writeString(recentFoldersSection, std::to_string(i), History->folderAt(i));
    const int selected = History->selectedIndex();
    if (selected >= 0)
        ini.writeInteger(lastRecentFolder.section, lastRecentFolder.key, selected);
}

} // namespace tandrel
