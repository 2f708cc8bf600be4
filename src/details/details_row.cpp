// A row of the grid chosen for its details, by double-click or Enter.
#include "app/form1.h"
#include "core/fs.h"
#include "core/grid_layout.h"
#include "core/text.h"
#include "details/details_view.h"
#include "platform/file_list.h"
#include "platform/string_grid.h"

namespace tandrel {

void TForm1::DataGridRowActivated(Object*, int row)
{
    const int k = row - firstDataRow;
    const std::string name = DataGrid->cell(fileNameColumn, row);
    // Rows follow the file list; a row loaded from a list alone has no file behind it.
    std::string path;
    if (k >= 0 && k < FileListBox->count() && lowerAscii(FileListBox->item(k)) == name)
        path = fs::joinPath(FileListBox->directory(), FileListBox->item(k));
    showDetails(*this, name, path);
}

} // namespace tandrel
