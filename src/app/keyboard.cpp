// The toolbar from the keyboard: its buttons take no focus, so each has a shortcut,
// named in its tooltip. The help button has none.
#include "app/form1.h"
#include "platform/error_report.h"
#include "platform/shortcut.h"
#include "platform/speed_button.h"
#include "scan/scan_flags.h"
#include "versionlist/list_dialogs.h"

#include <functional>
#include <string>

namespace tandrel {

void TForm1::createShortcuts()
{
    const auto bind = [this](SpeedButton* button, const char* keys, std::function<void()> handler) {
        const std::string shown = addShortcut(*this, keys, [handler] { guarded(handler); });
        button->setHint(button->hint() + " (" + shown + ")");
    };
    bind(SaveBtn, "Ctrl+S", [this] { SaveBtnClick(SaveBtn); });
    bind(OpenBtn, "Ctrl+O", [this] { OpenBtnClick(OpenBtn); });
    bind(DownBtn, "F3", [this] { DownBtnClick(DownBtn); });
    bind(UpBtn, "Shift+F3", [this] { UpBtnClick(UpBtn); });
    // Only while a scan or a comparison's reading runs: at other times Escape is no request
    // to stop the next scan.
    bind(SpeedButton1, "Esc", [this] {
        if (Scanning || versionLists().comparing())
            SpeedButton1Click(SpeedButton1);
    });
    // Through the window's own close, so that the settings are written as by Exit.
    bind(ExitBtn, "Ctrl+Q", [this] { ExitBtnClick(ExitBtn); });
}

} // namespace tandrel
