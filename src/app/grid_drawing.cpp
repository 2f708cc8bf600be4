#include "app/form1.h"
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

    // Worked out afresh for every cell from the texts, or from what the comparison kept
    // where it compared more than texts.
    Color brush = grid->color();
    if (Compared && comparedRows_.differs(grid->cells(), row))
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
    if (!Compared)
        return {};
    return comparedRows_.words(DataGrid->cells(), row);
}

} // namespace tandrel
