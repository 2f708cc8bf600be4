#include "app/form1.h"
#include "platform/string_grid.h"
#include "scan/scan_flags.h"

#include <QFontMetrics>
#include <QPainter>

namespace tandrel {

namespace {
const QColor highlight(255, 255, 0);
constexpr int textInsetY = 3;
} // namespace

void TForm1::DataGridDrawCell(QObject* sender, int col, int row, const QRect& rect, QPainter& canvas)
{
    auto* grid = qobject_cast<StringGrid*>(sender);
    if (!grid)
        grid = DataGrid;
    const QPalette& palette = grid->viewport()->palette();

    // Worked out afresh for every cell from the texts, or from what the comparison kept
    // where it compared more than texts.
    QColor brush = palette.color(QPalette::Base);
    if (Compared && comparedRows_.differs(grid->cells(), row))
        brush = highlight;
    canvas.fillRect(rect, brush);

    const std::string& text = grid->cell(col, row);
    if (text.empty())
        return;
    canvas.setClipRect(rect, Qt::IntersectClip);
    canvas.setPen(palette.color(QPalette::Text));
    canvas.setBackground(brush);
    canvas.setBackgroundMode(Qt::OpaqueMode);
    // The inset is to the top of the text, so the baseline sits one ascent lower.
    const QFontMetrics metrics(canvas.font());
    canvas.drawText(QPoint(rect.left() + cellTextLeft, rect.top() + textInsetY + metrics.ascent()),
                    QString::fromUtf8(text));
}

std::string TForm1::describeDataCell(int, int row) const
{
    // The yellow says it only to those who see it.
    if (!Compared)
        return {};
    return comparedRows_.words(DataGrid->cells(), row);
}

} // namespace tandrel
