// The window that shows the help file.
#pragma once

#include "platform/background_task.h"

#include <QByteArray>
#include <QWidget>

#include <optional>
#include <string>

class QTextBrowser;

namespace tandrel {

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // A window of its own, owned by owner.
    explicit HelpViewer(QWidget* owner);

    // Shows the help file (HTML) at its contents topic, or, when it cannot be read, a text
    // that names it. The file is read on a thread of its own: the window shows at once and
    // takes the text when it comes.
    void showContents(const std::string& helpFile);

    QTextBrowser* browser() const { return browser_; }

private:
    void showRead(const QString& path, const std::optional<QByteArray>& html);

    QTextBrowser* browser_ = nullptr;
    BackgroundTask<std::optional<QByteArray>> reading_;
};

// Shows the program's help file at its contents in owner's help viewer: one window, made on
// first use and reused after.
void showHelpContents(QWidget& owner);

} // namespace tandrel
