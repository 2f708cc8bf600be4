#include "app/form1.h"
#include "core/differs.h"
#include "platform/string_grid.h"
#include "scan/scan_flags.h"

namespace tandrel {

namespace {
constexpr Color highlight{255, 255, 0};
constexpr int textInsetY = 3;
} // namespace

void TForm1::DataGridDrawCell(Object* sender, int col, int row, const Rect& rect, Canvas& canvas)
{
    auto* grid = dynamic_cast<StringGrid*>(sender);
    if (!grid)
        grid = DataGrid;

    // Worked out afresh for every cell: two reads and one comparison, no per-row cache.
    Color brush = grid->color();
    if (Compared && rowDiffers(grid->cells(), row))
        brush = highlight;
    canvas.fillRect(rect, brush);

    const std::string& text = grid->cell(col, row);
    if (text.empty())
        return;
    canvas.textOut(rect.left + cellTextLeft, rect.top + textInsetY, text, rect, grid->fontColor(), brush);
}

std::string TForm1::describeDataCell(int, int row) const
{
    // The yellow says it only to those who see it.
    const CellStore& cells = DataGrid->cells();
    if (!Compared || !rowDiffers(cells, row))
        return {};
    if (cells.cell(versionColumn, row).empty())
        return "Differs: missing from the folder";
    if (cells.cell(oldVersionColumn, row).empty())
        return "Differs: missing from the list";
    return "Differs from the list";
}

} // namespace tandrel
