// The toolbar from the keyboard: its buttons take no focus, so each has a shortcut,
// named in its tooltip. The help button has none.
#include "app/form1.h"
#include "platform/error_report.h"
#include "platform/speed_button.h"
#include "scan/scan_flags.h"
#include "versionlist/list_dialogs.h"

#include <QKeySequence>
#include <QShortcut>

#include <functional>

namespace tandrel {

void TForm1::createShortcuts()
{
    const auto bind = [this](SpeedButton* button, QKeySequence keys, std::function<void()> handler) {
        auto* shortcut = new QShortcut(keys, this);
        connectGuarded(shortcut, &QShortcut::activated, this, std::move(handler));
        button->setToolTip(button->toolTip() + " (" + keys.toString(QKeySequence::NativeText) + ")");
    };
    bind(SaveBtn, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveBtnClick(SaveBtn); });
    bind(OpenBtn, QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenBtnClick(OpenBtn); });
    bind(DownBtn, QKeySequence(Qt::Key_F3), [this] { DownBtnClick(DownBtn); });
    bind(UpBtn, QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { UpBtnClick(UpBtn); });
    // Only while a scan or a comparison's reading runs: at other times Escape is no request
    // to stop the next scan.
    bind(SpeedButton1, QKeySequence(Qt::Key_Escape), [this] {
        if (Scanning || versionLists().comparing())
            SpeedButton1Click(SpeedButton1);
    });
    // Through the window's own close, so that the settings are written as by Exit.
    bind(ExitBtn, QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { ExitBtnClick(ExitBtn); });
}

} // namespace tandrel
