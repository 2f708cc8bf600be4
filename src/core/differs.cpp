#include "core/differs.h"

namespace tandrel {

bool rowDiffers(const CellStore& cells, int row)
{
    // Exact bytes: a case change or a trailing blank is a change, and an empty
    // cell on either side marks a file that is new or gone.
    return row >= firstDataRow && cells.cell(versionColumn, row) != cells.cell(oldVersionColumn, row);
}

int countDifferingRows(const CellStore& cells)
{
    int count = 0;
    for (int row = firstDataRow; row < cells.rowCount(); ++row)
        if (rowDiffers(cells, row))
            ++count;
    return count;
}

} // namespace tandrel
