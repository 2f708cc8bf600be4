/*
 * Puts the folder list's interface over a Qt widget that it creates and that holds all the state,
 * so each call here goes straight to that widget.
 */
#include "platform/folder_list.h"

#include "platform/qt/control_native.h"
#include "platform/qt/folder_list_widget.h"

namespace tandrel {

FolderListWidget* widgetOf(const FolderList* list)
{
    return typedWidget<FolderListWidget>(list);
}

FolderList::FolderList(Control* parent)
    : Control(std::make_unique<Native>(new FolderListWidget(widgetOf(parent))), parent)
{
}

const std::string& FolderList::directory() const
{
    return widgetOf(this)->directory();
}

void FolderList::setDirectory(const std::string& folder)
{
    // When the listing is slow this returns with directory() still the old folder; the change
    // handler tells when it has moved.
    widgetOf(this)->setDirectory(folder);
}

void FolderList::setDirectoryOf(const std::string& path)
{
    widgetOf(this)->setDirectoryOf(path);
}

bool FolderList::listing() const
{
    return widgetOf(this)->listing();
}

bool FolderList::chosen() const
{
    return widgetOf(this)->chosen();
}

std::optional<std::vector<fs::DirEntry>> FolderList::takeListing()
{
    // Moves the entries out of the widget: a second call gives nothing until another listing has
    // been entered.
    return widgetOf(this)->takeListing();
}

void FolderList::setOnChange(std::function<void()> handler)
{
    setHandler(*this, widgetOf(this), &FolderListWidget::changed, std::move(handler));
}

void FolderList::setOnChoiceFailed(std::function<void()> handler)
{
    setHandler(*this, widgetOf(this), &FolderListWidget::choiceFailed, std::move(handler));
}

} // namespace tandrel
