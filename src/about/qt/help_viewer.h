// The Qt window that shows the help file.
#pragma once

#include "about/help_viewer.h"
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

} // namespace tandrel
