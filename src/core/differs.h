// The one test for a changed row, shared by the highlight, the count and the navigation.
#pragma once

#include "core/cell_store.h"

namespace tandrel {

inline constexpr int fileNameColumn = 0;
inline constexpr int versionColumn = 1;
inline constexpr int oldVersionColumn = 2;

// A data row (row >= 1) differs when its Version and Old Version texts are not
// byte-for-byte equal; the title row never differs.
bool rowDiffers(const CellStore& cells, int row);
int countDifferingRows(const CellStore& cells);

} // namespace tandrel
