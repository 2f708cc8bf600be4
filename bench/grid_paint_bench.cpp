// Repainting the result grid through the real main window: a screenful should cost the
// same whatever the row count, and writing cells out of view should cost no painting.
#include "app/form1.h"
#include "app/program.h"
#include "core/grid_layout.h"
#include "platform/application.h"
#include "platform/error_report.h"
#include "platform/qt/control_native.h"
#include "platform/qt/string_grid_widget.h"
#include "platform/string_grid.h"
#include "platform/window_frame.h"
#include "scan/scan_flags.h"

#include <QImage>
#include <QTimer>

#include "harness/qt_benchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace tandrel;

enum Position { Middle, End };

// A compared list of rows data rows, every third one differing, in a 800 x 600 window.
std::unique_ptr<tandrel::TForm1> comparedForm(int rows)
{
    tandrel::setUpWindows(tandrel::TandrelApplication::instance());
    auto form = std::make_unique<tandrel::TForm1>();
    form->WaitTimer->stop();
    form->show();
    tandrel::setOuterSize(*widgetOf(form.get()), QSize(800, 600));
    tandrel::StringGrid* grid = form->DataGrid;
    grid->setRowCount(rowOfFile(rows));
    grid->setFixedRows(firstDataRow);
    for (int i = 0; i < rows; ++i) {
        const int r = rowOfFile(i);
        const std::string version = "1.0." + std::to_string(r % 97) + "." + std::to_string(r);
        writeScannedRow(*grid, i, "module" + std::to_string(r) + ".dll", version);
        grid->setCell(oldVersionColumn, r, r % 3 ? version : "0.9.0.0");
    }
    tandrel::Compared = true;
    return form;
}

void Repaint(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const auto position = static_cast<Position>(state.range(1));
    auto form = comparedForm(rows);
    tandrel::StringGridWidget* grid = tandrel::gridWidget(form->DataGrid);
    const int visible = grid->visibleRowCount();
    grid->setTopRow(position == Middle ? rows / 2 : rows - visible + 1);
    QImage image(grid->viewport()->size(), QImage::Format_RGB32);
    grid->viewport()->render(&image); // the glyph cache fills once, not in the first case only
    for (auto _ : state) {
        grid->viewport()->render(&image);
        benchmark::ClobberMemory();
    }
    state.counters["visible_rows"] = visible;
    tandrel::Compared = false;
}

void SetCellOutOfView(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    auto form = comparedForm(rows);
    tandrel::StringGrid* grid = form->DataGrid;
    grid->setTopRow(firstDataRow);
    int r = rows / 2;
    for (auto _ : state) {
        grid->setCell(versionColumn, r, "2.0.0.0");
        r = r < rows ? r + 1 : rows / 2;
    }
    state.SetItemsProcessed(state.iterations());
    tandrel::Compared = false;
}

BENCHMARK(Repaint)
    ->ArgNames({"rows", "end"})
    ->Args({1000, Middle})
    ->Args({1000, End})
    ->Args({100000, Middle})
    ->Args({100000, End})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SetCellOutOfView)->ArgName("rows")->Arg(1000)->Arg(100000);

} // namespace

int main(int argc, char** argv)
{
    return tandrel::bench::runWithApplication(argc, argv);
}
