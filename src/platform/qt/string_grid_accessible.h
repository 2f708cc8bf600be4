// The grid as a table for screen readers: the title row as column headers, one
// accessible cell per grid cell, made only when a client asks for it.
#pragma once

namespace tandrel {

class StringGridWidget;

// Registers the factory with Qt once; every StringGridWidget calls it.
void installStringGridAccessibility();
// The rows or columns changed: clients re-read the table.
void notifyGridReset(StringGridWidget* grid);
// The current cell moved: a client following the focus reads the new cell.
void notifyGridCurrentCell(StringGridWidget* grid);

} // namespace tandrel
