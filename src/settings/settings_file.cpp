// Window placement and recent folders across runs, in the settings file.
#include "settings/settings_file.h"

#include "core/error.h"
#include "core/fs.h"
#include "core/ini_file.h"
#include "platform/recent_folders_combo.h"
#include "platform/window_frame.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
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
    // Never larger than the screen's room for windows, as the system limits a window's
    // tracking size; every window pixel costs memory and time.
    const QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(width, height);
    const QRect shown(left, top, std::min(width, room.width()), std::min(height, room.height()));
    setOuterBounds(form, shown);
    // Only what is shown is cut: a size larger than this screen is the user's for a larger one.
    if (shown.size() != QSize(width, height))
        form.keepPlacementRead(placement, outerBounds(form));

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
    // A FIFO, a device or a folder under the settings file's name is never written over. It
    // is reported at the first close, which it abandons as any failed write does; later closes
    // go on without settings, so that it cannot keep the window on the screen.
    const auto existing = fs::status(places_.settingsFile);
    if (existing && !existing->isRegular) {
        if (settingsRefusalShown_)
            return;
        settingsRefusalShown_ = true;
        throw Error("Unable to write to " + places_.settingsFile);
    }
    IniFile ini(places_.settingsFile);
    const QRect bounds = outerBounds(*this);
    const std::array<int, windowPlacement.size()> placement =
        !placementShown_.isNull() && bounds == placementShown_
        ? placementRead_
        : std::array<int, windowPlacement.size()>{bounds.top(), bounds.left(), bounds.width(),
                                                  bounds.height()};
    for (std::size_t i = 0; i < windowPlacement.size(); ++i)
        ini.writeInteger(windowPlacement[i].section, windowPlacement[i].key, placement[i]);
    // A folder whose name the file cannot hold as it is stays out (it would add lines, or read
    // back as another folder); the others close up, and the keys the list used are emptied.
    const int selected = History->selectedIndex();
    int written = 0;
    int selectedWritten = -1;
    for (int i = 0; i < History->count(); ++i) {
        const std::string folder = History->folderAt(i);
        if (!IniFile::canHold(folder))
            continue;
        if (i == selected)
            selectedWritten = written;
        ini.writeString(recentFoldersSection, std::to_string(written++), folder);
    }
    for (int i = written; i < History->count(); ++i)
        ini.writeString(recentFoldersSection, std::to_string(i), "");
    if (selectedWritten >= 0)
        ini.writeInteger(lastRecentFolder.section, lastRecentFolder.key, selectedWritten);
}

} // namespace tandrel
