#include "platform/file_list.h"

#include "platform/qt/control_native.h"
#include "platform/qt/file_list_widget.h"

namespace tandrel {

FileListWidget* widgetOf(const FileList* list)
{
    return typedWidget<FileListWidget>(list);
}

FileList::FileList(Control* parent)
    : Control(std::make_unique<Native>(new FileListWidget(widgetOf(parent))), parent)
{
    // Never seen: a Tab stop there would be announced and show nothing.
    widgetOf(this)->setFocusPolicy(Qt::NoFocus);
}

const std::string& FileList::directory() const
{
    return widgetOf(this)->directory();
}

const std::string& FileList::mask() const
{
    return widgetOf(this)->mask();
}

int FileList::count() const
{
    return widgetOf(this)->count();
}

const std::string& FileList::item(int k) const
{
    return widgetOf(this)->item(k);
}

void FileList::setMask(const std::string& mask)
{
    widgetOf(this)->setMask(mask);
}

void FileList::setMaskForNextRead(const std::string& mask)
{
    widgetOf(this)->setMaskForNextRead(mask);
}

void FileList::setDrive(const std::string& root)
{
    widgetOf(this)->setDrive(root);
}

void FileList::applyFilePath(const std::string& folder)
{
    widgetOf(this)->applyFilePath(folder);
}

void FileList::applyListing(const std::string& folder, std::vector<fs::DirEntry> entries)
{
    widgetOf(this)->applyListing(folder, std::move(entries));
}

void FileList::reread()
{
    widgetOf(this)->reread();
}

bool FileList::reading() const
{
    return widgetOf(this)->reading();
}

void FileList::setOnChange(std::function<void()> handler)
{
    setHandler(*this, widgetOf(this), &FileListWidget::changed, std::move(handler));
}

void FileList::setOnReadFailed(std::function<void()> handler)
{
    setHandler(*this, widgetOf(this), &FileListWidget::readFailed, std::move(handler));
}

} // namespace tandrel
