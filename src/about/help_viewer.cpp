/*
 * Shows the program's HTML help in a separate window that belongs to the widget asking for it.
 * showHelpContents finds or makes that owner's viewer, then showContents loads the file, or a
 * message in its place, and brings the window to the front.
 */
#include "about/help_viewer.h"

#include "platform/application.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tandrel {

HelpViewer::HelpViewer(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setWindowTitle("Tandrel Help");
    setAccessibleName("Tandrel Help");
    resize(640, 480);
    browser_ = new QTextBrowser(this);
    browser_->setAccessibleName("Help");
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
}

void HelpViewer::showContents(const std::string& helpFile)
{
    const QString path = QString::fromUtf8(helpFile);
    const QFileInfo file(path);
    if (file.isFile() && file.isReadable()) {
        QUrl contents = QUrl::fromLocalFile(file.absoluteFilePath());
        contents.setFragment("contents");
        // The same file again would only scroll: read it afresh, so that the viewer shows it
        // as it is now.
        if (browser_->source().adjusted(QUrl::RemoveFragment) == contents.adjusted(QUrl::RemoveFragment))
            browser_->reload();
        browser_->setSource(contents, QTextDocument::HtmlResource);
    } else {
        browser_->setPlainText(QString("Cannot find the help file %1.").arg(path));
    }
    // Needed for a reused viewer, which may be hidden or lie behind other windows.
    show();
    raise();
    activateWindow();
}

void showHelpContents(QWidget& owner)
{
    // Closing the viewer merely hides it, so it is still found here as a child; the owner deletes
    // it at the end.
    auto* viewer = owner.findChild<HelpViewer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!viewer)
        viewer = new HelpViewer(&owner);
    viewer->showContents(TandrelApplication::instance().helpFile());
}

} // namespace tandrel
