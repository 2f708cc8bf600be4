// The one test for a changed row, shared by the highlight, the count and the navigation.
#pragma once

#include "core/cell_store.h"
#include "core/grid_layout.h"

namespace tandrel {

// A data row (row >= firstDataRow) differs when its Version and Old Version texts are not
// byte-for-byte equal; the title row never differs.
bool rowDiffers(const CellStore& cells, int row);
int countDifferingRows(const CellStore& cells);

} // namespace tandrel
