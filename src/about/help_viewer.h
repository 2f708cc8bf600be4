// The window that shows the help file.
#pragma once

#include <QWidget>

#include <string>

class QTextBrowser;

namespace tandrel {

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // A window of its own, owned by owner.
    explicit HelpViewer(QWidget* owner);

    // Shows the help file (HTML) at its contents topic, or, when it cannot be read, a text
    // that names it.
    void showContents(const std::string& helpFile);

    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
};

// Shows the program's help file at its contents in owner's help viewer: one window, made on
// first use and reused after.
void showHelpContents(QWidget& owner);

} // namespace tandrel
