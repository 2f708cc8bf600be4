/*
 * Presents an editable list of recent folders by passing calls to its Qt widget, which holds the
 * entries; the change handler alone is assembled here, so that a pick from the list and typing in
 * the edit line both lead to it.
 */
#include "platform/recent_folders_combo.h"

#include "platform/qt/control_native.h"
#include "platform/qt/recent_folders_combo_widget.h"

#include <QLineEdit>

namespace tandrel {

RecentFoldersComboWidget* widgetOf(const RecentFoldersCombo* box)
{
    return typedWidget<RecentFoldersComboWidget>(box);
}

RecentFoldersCombo::RecentFoldersCombo(Control* parent)
    : Control(std::make_unique<Native>(new RecentFoldersComboWidget(widgetOf(parent))), parent)
{
    // A folder dropped on it is opened, as anywhere on the window, not typed in.
    widgetOf(this)->lineEdit()->setAcceptDrops(false);
}

void RecentFoldersCombo::recordFolder(const std::string& folder)
{
    widgetOf(this)->recordFolder(folder);
}

void RecentFoldersCombo::addFolder(const std::string& folder)
{
    widgetOf(this)->addFolder(folder);
}

void RecentFoldersCombo::clear()
{
    widgetOf(this)->clear();
}

void RecentFoldersCombo::setCurrentIndex(int index)
{
    widgetOf(this)->setCurrentIndex(index);
}

std::string RecentFoldersCombo::folderAt(int index) const
{
    return widgetOf(this)->folderAt(index);
}

int RecentFoldersCombo::count() const
{
    return widgetOf(this)->count();
}

int RecentFoldersCombo::selectedIndex() const
{
    return widgetOf(this)->selectedIndex();
}

void RecentFoldersCombo::setOnChange(std::function<void()> handler)
{
    std::function<void(int)> chosen;
    std::function<void(const QString&)> edited;
    // An empty handler leaves both functions empty; wrapped in a lambda it would look set and
    // throw when called.
    if (handler) {
        chosen = [handler](int) { handler(); };
        edited = [handler](const QString&) { handler(); };
    }
    RecentFoldersComboWidget* box = widgetOf(this);
    // Qt raises activated and textEdited for the user's actions only, so addFolder, clear and
    // setCurrentIndex do not run the handler.
    setHandler(*this, box, &QComboBox::activated, std::move(chosen));
    setHandler(*this, box->lineEdit(), &QLineEdit::textEdited, std::move(edited));
}

} // namespace tandrel
