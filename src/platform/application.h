// The application object: named "Tandrel", with a safety net at Qt's event dispatch.
#pragma once

#include "platform/help_file.h"

#include <QApplication>

#include <string>

namespace tandrel {

// An error that slipped past a guard is still reported where Qt dispatches the event.
class TandrelApplication : public QApplication {
public:
    TandrelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The 11-pixel font of the main window and the About box, which their layout is made for;
    // the dialogs and the help viewer keep the system's.
    static QFont windowFont();

    // The running program's application object.
    static TandrelApplication& instance();

    // The user's guide, as the main window names it at start-up.
    const std::string& helpFile() const { return programHelpFile(); }
    void setHelpFile(std::string path) { programHelpFile() = std::move(path); }
};

} // namespace tandrel
