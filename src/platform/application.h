// The application object: named "Tandrel", with a safety net at Qt's event dispatch.
#pragma once

#include <QApplication>

namespace tandrel {

// An error that slipped past a guard is still reported where Qt dispatches the event.
class TandrelApplication : public QApplication {
public:
    TandrelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tandrel
