// The settings file: the window's placement and the recent folders.
#pragma once

#include "app/form1.h"
#include "core/ini_file.h"
#include "platform/background_task.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

struct SettingDefinition {
    std::string_view section;
    std::string_view key;
    int fallback;
};

// The numbers the file holds, read and written in this order; a window without a file
// starts at the origin at its least size.
inline constexpr SettingDefinition windowTop{"Window", "Top", 0};
inline constexpr SettingDefinition windowLeft{"Window", "Left", 0};
inline constexpr SettingDefinition windowWidth{"Window", "Width", TForm1::leastWidth};
inline constexpr SettingDefinition windowHeight{"Window", "Height", TForm1::leastHeight};
inline constexpr std::array windowPlacement{windowTop, windowLeft, windowWidth, windowHeight};
// The recent folders lie in this section under "0", "1" ... as many as the box holds, empty
// by default; Last, the selected entry's position, follows them.
inline constexpr std::string_view recentFoldersSection = "History";
inline constexpr SettingDefinition lastRecentFolder{recentFoldersSection, "Last", 0};

using SettingValues = std::vector<std::optional<std::string>>;

// Where the settings are read and written: the file, or a test's stand-in. Called on a thread
// of their own; both throw Error.
struct SettingsStore {
    std::function<SettingValues(const std::string& path, std::span<const IniKey> keys)> read;
    // False when something other than a regular file stands under the name: nothing is written.
    std::function<bool(const std::string& path, std::span<const IniValue> values)> write;
};
SettingsStore fileSettingsStore();
// An empty member restores the file's.
void setSettingsStore(SettingsStore store);

// One run's settings file: read once at start-up, written at the close, each on a thread of
// its own so that a file on a dead share cannot keep the window from the screen.
class RunSettings {
public:
    // How long start-up and a close wait for the file before the window goes on without it.
    static constexpr std::chrono::milliseconds patience{1000};

    explicit RunSettings(std::string path) : path_(std::move(path)) {}

    // FormCreate's settings step: places the window, fills History and selects the remembered
    // entry through HistoryChange. A file that fails to read, or does not answer in time, is
    // reported and leaves the defaults.
    void read(TForm1& form);
    // Writes all values in one rewrite. Throws when that fails in time; a write still going on
    // after the patience is left to finish, its failure reported when it comes.
    void write(std::vector<IniValue> values, bool makeFolder);
    // Whether a close's write is still going on.
    bool writing() const { return writing_.pending(); }

private:
    // Ends with the settings; a report posted for later is dropped after that.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    std::string path_;
    // The file was there but could not be read: this run never writes over it.
    bool unread_ = false;
    // A settings file that is no regular file was reported once.
    bool refusalShown_ = false;
    BackgroundTask<SettingValues> reading_;
    BackgroundTask<bool> writing_;
};

} // namespace tandrel
