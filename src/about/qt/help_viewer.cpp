/*
 * Shows the help file in a viewer window kept as a child of the window that asked for it.
 * showContents() has the file read on another thread and passes the result to showRead(), at once
 * or when it arrives late. showRead() stores the text in the HelpBrowser and then sets the source,
 * which makes the browser fetch that text back through loadResource().
 */
#include "about/qt/help_viewer.h"

#include "platform/application.h"
#include "platform/background_listing.h"
#include "platform/error_report.h"
#include "platform/qt/control_native.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// Serves the help file from the text read off the window's thread: the stock browser reads
// a source, and everything it links to, on the window's thread. Nothing else is read.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    // Only stores the text; the page changes when the browser is next told to load. The address
    // must carry no fragment, as loadResource() compares without one.
    void setText(const QUrl& file, QByteArray html)
    {
        file_ = file;
        html_ = std::move(html);
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::HtmlResource && name.adjusted(QUrl::RemoveFragment) == file_)
            return html_;
        return {};
    }

private:
    QUrl file_;
    QByteArray html_;
};

// Nothing means a missing file, a folder or a file that won't open; an empty file still gives an
// empty array, which is shown as a blank page.
std::optional<QByteArray> readHelp(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

HelpViewer::HelpViewer(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setWindowTitle("Tandrel Help");
    setAccessibleName("Tandrel Help");
    resize(640, 480);
    browser_ = new HelpBrowser(this);
    browser_->setAccessibleName("Help");
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
}

void HelpViewer::showContents(const std::string& helpFile)
{
    const QString path = QString::fromUtf8(helpFile);
    // The outer optional is empty while the read is still under way, the inner one when the file
    // could not be read. An error is rethrown before late is looked at.
    const auto html =
        reading_.start([path] { return readHelp(path); },
                       [this, path](std::optional<std::optional<QByteArray>> late, std::exception_ptr error) {
                           guarded([&] {
                               if (error)
                                   std::rethrow_exception(error);
                               showRead(path, *late);
                           });
                       },
                       listingPatience());
    if (html)
        showRead(path, *html);
    show();
    raise();
    activateWindow();
}

void HelpViewer::showRead(const QString& path, const std::optional<QByteArray>& html)
{
    if (!html) {
        browser_->setPlainText(QString("Cannot find the help file %1.").arg(path));
        return;
    }
    QUrl contents = QUrl::fromLocalFile(QDir::cleanPath(QDir(path).absolutePath()));
    // Has to come before reload() and setSource(), which both ask loadResource() for the text.
    static_cast<HelpBrowser*>(browser_)->setText(contents, *html);
    contents.setFragment("contents");
    // The same file again would only scroll: take it afresh, so that the viewer shows it as it
    // is now.
    if (browser_->source().adjusted(QUrl::RemoveFragment) == contents.adjusted(QUrl::RemoveFragment))
        browser_->reload();
    browser_->setSource(contents, QTextDocument::HtmlResource);
}

void showHelpContents(Control& owner)
{
    QWidget* window = widgetOf(&owner);
    // Direct children only, so that a viewer belonging to some window further down is not taken
    // for this one's.
    auto* viewer = window->findChild<HelpViewer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!viewer)
        viewer = new HelpViewer(window);
    viewer->showContents(TandrelApplication::instance().helpFile());
}

} // namespace tandrel
