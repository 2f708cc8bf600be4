// The system's open and save dialogs, with the events the window's description box follows:
// shown, each change of the selected file, closed.
#pragma once

#include "platform/types.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

namespace tandrel {

struct FileDialogOptions {
    bool save = false;
    std::string title;
    std::string folder;
    std::string fileName;
    // Description and mask ("*.csv"), in the order the type box lists them.
    std::vector<std::pair<std::string, std::string>> filters;
    int filterIndex = 0;
    // Added to a typed name without one, without its dot ("csv").
    std::string defaultExtension;
    // The dialog's bounds on the screen once it shows.
    std::function<void(const Rect& bounds)> onShow;
    // The path of the file the user selects in the list, as each selection changes.
    std::function<void(const std::string& path)> onSelectionChange;
    std::function<void()> onClose;
    // The dialog's window once it shows, for tests that drive it.
    std::function<void(HWND dialog)> onReady;
};

struct FileDialogChoice {
    std::string path;
    int filterIndex = 0;
};

// Runs the dialog over owner. Nothing when the user cancels; throws Error when the system
// cannot show it.
std::optional<FileDialogChoice> runFileDialog(HWND owner, const FileDialogOptions& options);

} // namespace tandrel
