#include "platform/drive_combo.h"

#include "platform/folder_list.h"
#include "platform/qt/control_native.h"
#include "platform/qt/drive_combo_widget.h"
#include "platform/qt/folder_list_widget.h"

namespace tandrel {

DriveComboWidget* widgetOf(const DriveCombo* box)
{
    return typedWidget<DriveComboWidget>(box);
}

DriveCombo::DriveCombo(Control* parent)
    : Control(std::make_unique<Native>(new DriveComboWidget(widgetOf(parent))), parent)
{
}

void DriveCombo::setDirList(FolderList* list)
{
    widgetOf(this)->setDirList(widgetOf(list));
}

std::string DriveCombo::drive() const
{
    return widgetOf(this)->drive();
}

void DriveCombo::showDriveOf(const std::string& folder)
{
    widgetOf(this)->showDriveOf(folder);
}

} // namespace tandrel
