// The settings file: the window's placement and the recent folders.
#pragma once

#include "app/form1.h"

#include <array>
#include <string>
#include <string_view>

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

// FormCreate's settings step: places the window, fills History and selects the
// remembered entry through HistoryChange.
void readSettings(TForm1& form, const std::string& settingsFile);

} // namespace tandrel
