// Window placement and recent folders across runs, in the settings file.
#include "settings/settings_file.h"

#include "core/error.h"
#include "core/fs.h"
#include "platform/error_report.h"
#include "platform/gui_thread.h"
#include "platform/recent_folders_combo.h"
#include "platform/window_placement.h"

#include <algorithm>
#include <string>

namespace tandrel {

namespace {

SettingsStore& storeSlot()
{
    static SettingsStore store;
    return store;
}

SettingsStore currentStore()
{
    SettingsStore store = storeSlot();
    const SettingsStore file = fileSettingsStore();
    if (!store.read)
        store.read = file.read;
    if (!store.write)
        store.write = file.write;
    return store;
}

// The numbered History keys' names, kept for the keys that point into them.
const std::array<std::string, RecentFoldersCombo::capacity>& historyKeyNames()
{
    static const auto names = [] {
        std::array<std::string, RecentFoldersCombo::capacity> n;
        for (std::size_t i = 0; i < n.size(); ++i)
            n[i] = std::to_string(i);
        return n;
    }();
    return names;
}

// Placement, then the History entries, then Last: the order applySettings reads them in.
std::vector<IniKey> settingsKeys()
{
    std::vector<IniKey> keys;
    for (const SettingDefinition& d : windowPlacement)
        keys.push_back({d.section, d.key});
    for (const std::string& name : historyKeyNames())
        keys.push_back({recentFoldersSection, name});
    keys.push_back({lastRecentFolder.section, lastRecentFolder.key});
    return keys;
}

int integerOr(const std::optional<std::string>& value, int fallback)
{
    return value ? IniFile::toInteger(*value, fallback) : fallback;
}

void applySettings(TForm1& form, const SettingValues& values)
{
    // Applied as read: the layout pass that follows raises what is below the minimum.
    std::array<int, windowPlacement.size()> placement{};
    for (std::size_t i = 0; i < windowPlacement.size(); ++i)
        placement[i] = integerOr(values[i], windowPlacement[i].fallback);
    const auto [top, left, width, height] = placement;
    // Never larger than the screen's room for windows, as the system limits a window's
    // tracking size; every window pixel costs memory and time.
    Rect room = workAreaAt({left, top});
    if (room.isEmpty())
        room = Rect{left, top, width, height};
    const Rect shown{left, top, std::min(width, room.width), std::min(height, room.height)};
    setOuterBounds(form.window(), shown);
    // Only what is shown is cut: a size larger than this screen is the user's for a larger one.
    if (shown.width != width || shown.height != height)
        form.keepPlacementRead(placement, outerBounds(form.window()));

    // Gaps and empty values close up; nothing is compared with the file system here.
    RecentFoldersCombo& history = *form.History;
    history.clear();
    for (std::size_t i = 0; i < historyKeyNames().size(); ++i) {
        const auto& folder = values[windowPlacement.size() + i];
        if (folder && !folder->empty())
            history.addFolder(*folder);
    }
    if (history.count() == 0)
        return;
    // A position outside the list selects nothing, and the folder list stays where it is.
    const int last = integerOr(values.back(), lastRecentFolder.fallback);
    history.setCurrentIndex(last >= 0 && last < history.count() ? last : -1);
    form.HistoryChange(&history);
}

} // namespace

SettingsStore fileSettingsStore()
{
    return {
        [](const std::string& path, std::span<const IniKey> keys) { return IniFile(path).readKeys(keys); },
        [](const std::string& path, std::span<const IniValue> values) {
            // A FIFO, a device or a folder under the settings file's name is never written over.
            const auto existing = fs::status(path);
            if (existing && !existing->isRegular)
                return false;
            IniFile(path).writeStrings(values);
            return true;
        }};
}

void setSettingsStore(SettingsStore store)
{
    storeSlot() = std::move(store);
}

void RunSettings::read(TForm1& form)
{
    std::optional<SettingValues> values;
    try {
        values = reading_.start(
            [read = currentStore().read, path = path_] { return read(path, settingsKeys()); }, {}, patience);
    } catch (...) {
        unread_ = true;
        applySettings(form, SettingValues(settingsKeys().size()));
        throw;
    }
    if (!values) {
        applySettings(form, SettingValues(settingsKeys().size()));
        // Whatever it brings later is dropped: the window has started with the defaults.
        reading_.drop();
        unread_ = true;
        // Said once the window is on the screen, which must not wait for the box.
        postToGuiThread([path = path_, alive = std::weak_ptr<char>(alive_)] {
            if (alive.lock())
                reportError("Unable to read " + path);
        });
        return;
    }
    applySettings(form, *values);
}

void RunSettings::write(std::vector<IniValue> values, bool makeFolder)
{
    // A file this run could not read may hold what the user wants kept.
    if (unread_ || writing_.pending())
        return;
    auto work = [write = currentStore().write, path = path_, values = std::move(values), makeFolder] {
        // The user's own config folder is made on the first close. One that cannot be made is
        // reported by the write, as any settings file that cannot be written is.
        if (makeFolder) {
            try {
                fs::makeFolders(fs::folderOf(path), 0700);
            } catch (const IoError&) {
            }
        }
        return write(path, values);
    };
    const auto refused = [this] {
        // Reported at the first close, which it abandons as any failed write does; later
        // closes go on without settings, so that it cannot keep the window on the screen.
        if (refusalShown_)
            return;
        refusalShown_ = true;
        throw Error("Unable to write to " + path_);
    };
    const auto written = writing_.start(
        work,
        [refused](std::optional<bool> late, std::exception_ptr error) {
            guarded([&] {
                if (error)
                    std::rethrow_exception(error);
                if (!*late)
                    refused();
            });
        },
        patience);
    if (written && !*written)
        refused();
}

void TForm1::FormClose(Object*)
{
    const Rect bounds = outerBounds(window());
    const std::array<int, windowPlacement.size()> placement = placementShown_ && bounds == *placementShown_
        ? placementRead_
        : std::array<int, windowPlacement.size()>{bounds.top, bounds.left, bounds.width, bounds.height};
    std::vector<IniValue> values;
    for (std::size_t i = 0; i < windowPlacement.size(); ++i)
        values.push_back({std::string(windowPlacement[i].section), std::string(windowPlacement[i].key),
                          std::to_string(placement[i])});
    // A folder whose name the file cannot hold as it is stays out (it would add lines, or read
    // back as another folder); the others close up, and the keys the list used are emptied.
    const int selected = History->selectedIndex();
    int written = 0;
    int selectedWritten = -1;
    const std::string section(recentFoldersSection);
    for (int i = 0; i < History->count(); ++i) {
        const std::string folder = History->folderAt(i);
        if (!IniFile::canHold(folder))
            continue;
        if (i == selected)
            selectedWritten = written;
        values.push_back({section, std::to_string(written++), folder});
    }
    for (int i = written; i < History->count(); ++i)
        values.push_back({section, std::to_string(i), ""});
    if (selectedWritten >= 0)
        values.push_back({std::string(lastRecentFolder.section), std::string(lastRecentFolder.key),
                          std::to_string(selectedWritten)});
    settings_->write(std::move(values), places_.mode == PlacesMode::installed);
}

} // namespace tandrel
