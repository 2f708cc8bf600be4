// The one test for a changed row, shared by the highlight, the count and the navigation.
#pragma once

#include "core/cell_store.h"

namespace tandrel {

inline constexpr int fileNameColumn = 0;
inline constexpr int versionColumn = 1;
inline constexpr int oldVersionColumn = 2;
inline constexpr int columnCount = 3;
inline constexpr int titleRow = 0;
// One file a row from here on.
inline constexpr int firstDataRow = 1;
// The title row's texts, each with its leading blank.
inline constexpr const char* fileNameTitle = " File Name";
inline constexpr const char* versionTitle = " Version";
inline constexpr const char* oldVersionTitle = " Old Version";

// A data row (row >= firstDataRow) differs when its Version and Old Version texts are not
// byte-for-byte equal; the title row never differs.
bool rowDiffers(const CellStore& cells, int row);
int countDifferingRows(const CellStore& cells);

} // namespace tandrel
