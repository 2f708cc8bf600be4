#include "app/form1.h"
#include "platform/string_grid.h"

namespace tandrel {

// Both searches start afresh from the top row and skip it, so repeated clicks walk
// from one differing row to the next; neither wraps round. The row reached becomes the
// current one, which is what a screen reader tells: a scroll alone it passes over. A row
// differs as the last comparison found, which may have compared more than its texts.

void TForm1::DownBtnClick(Object*)
{
    const CellStore& cells = DataGrid->cells();
    for (int r = DataGrid->topRow() + 1; r < DataGrid->rowCount(); ++r) {
        if (comparedRows_.differs(cells, r)) {
            DataGrid->setTopRow(r);
            DataGrid->setCurrentRow(r);
            return;
        }
    }
}

void TForm1::UpBtnClick(Object*)
{
    const CellStore& cells = DataGrid->cells();
    for (int r = DataGrid->topRow() - 1; r >= firstDataRow; --r) {
        if (comparedRows_.differs(cells, r)) {
            DataGrid->setTopRow(r);
            DataGrid->setCurrentRow(r);
            return;
        }
    }
}

} // namespace tandrel
