// Opening a folder from outside the window: the command line, and drops on the window.
#include "app/form1.h"
#include "core/fs.h"
#include "core/text.h"
#include "platform/background_listing.h"
#include "platform/error_report.h"
#include "platform/folder_list.h"
#include "versionlist/list_dialogs.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <optional>

namespace tandrel {

namespace {

// The first local file or folder of a drag; nothing for any other payload.
std::optional<std::string> droppedPath(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    for (const QUrl& url : data->urls()) {
        // Core's paths are UTF-8 on every system; encodeName would give Windows' code page.
        if (url.isLocalFile())
            return url.toLocalFile().toUtf8().toStdString();
    }
    return std::nullopt;
}

// Named as a version list or a baseline is.
bool hasListName(const std::string& path)
{
    const std::string name = fs::lastComponent(path);
    const auto endsWith = [&](std::string_view extension) {
        return name.size() > extension.size()
            && equalsIgnoringAsciiCase(std::string_view(name).substr(name.size() - extension.size()),
                                       extension);
    };
    return endsWith(".csv") || endsWith(".json");
}

// A version list or a baseline, by its name: either compares when dropped.
bool isVersionListFile(const FolderSource& source, const std::string& path)
{
    if (!hasListName(path))
        return false;
    const auto found = source.status(path);
    return found && found->isRegular;
}

} // namespace

void TForm1::openFolder(const std::string& path)
{
    // Anything but an existing non-folder is tried as a folder, so that a missing one is
    // reported, not replaced by its parent.
    DirectoryList->setDirectoryOf(path);
}

void TForm1::startIn(const std::string& path)
{
    guarded([&] { openFolder(path); });
    if (!hasListName(path))
        return;
    // A list named starts the window in its folder, which openFolder enters, and is compared
    // with once that folder is scanned, as a drop of it would be. Asked as a drop is: a drop
    // made meanwhile supersedes it.
    const auto compare = [this, path](bool isList) {
        if (isList)
            versionLists().loadAfterScanOf(fs::folderOf(fs::normalFolder(path)), path);
    };
    guarded([&] {
        const auto isList =
            dropCheck_.start([source = folderSource(), path] { return isVersionListFile(source, path); },
                             [compare](std::optional<bool> later, std::exception_ptr error) {
                                 guarded([&] {
                                     if (error)
                                         std::rethrow_exception(error);
                                     compare(*later);
                                 });
                             },
                             listingPatience());
        if (isList)
            compare(*isList);
    });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedPath(event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    if (droppedPath(event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const std::optional<std::string> path = droppedPath(event->mimeData());
    if (!path)
        return;
    event->acceptProposedAction();
    // Whether it is a list is asked away from the window, as a stat may hang on a dead share;
    // a later drop supersedes one still being asked about.
    const auto open = [this, path = *path](bool isList) {
        if (isList)
            versionLists().load(path);
        else
            openFolder(path);
    };
    guarded([&] {
        const auto isList = dropCheck_.start(
            [source = folderSource(), path = *path] { return isVersionListFile(source, path); },
            [open](std::optional<bool> later, std::exception_ptr error) {
                guarded([&] {
                    if (error)
                        std::rethrow_exception(error);
                    open(*later);
                });
            },
            listingPatience());
        if (isList)
            open(*isList);
    });
}

} // namespace tandrel
