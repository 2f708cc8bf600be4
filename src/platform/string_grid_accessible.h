// The grid as a table for screen readers: the title row as column headers, one
// accessible cell per grid cell, made only when a client asks for it.
#pragma once

namespace tandrel {

class StringGrid;

// Registers the factory with Qt once; every StringGrid calls it.
void installStringGridAccessibility();
// The rows or columns changed: clients re-read the table.
void notifyGridReset(StringGrid* grid);
// The current cell moved: a client following the focus reads the new cell.
void notifyGridCurrentCell(StringGrid* grid);

} // namespace tandrel
