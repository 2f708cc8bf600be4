// Loading and comparing a 100,000-entry list against a 100,000-row grid through the main
// window's handler, as the open dialog's OK runs it: the status texts, the merge into the
// grid's cells, the row count's consequences and the repaint of a shown window. The merge
// alone is in version_list_bench.
#include "app/form1.h"
#include "app/program.h"
#include "core/grid_layout.h"
#include "core/version_list.h"
#include "platform/application.h"
#include "platform/qt/control_native.h"
#include "platform/status_box.h"
#include "platform/string_grid.h"
#include "platform/window_frame.h"
#include "scan/scan_flags.h"
#include "support/temp_folder.h"
#include "versionlist/list_dialogs.h"

#include <QLineEdit>
#include <QTimer>

#include "harness/qt_benchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <sys/resource.h>

namespace {

constexpr int rows = 100000;

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double megabytes(long kib)
{
    return static_cast<double>(kib) * 1024 / 1e6;
}

long peakBeforeLoad = 0;
long peakAfterLoad = 0;

// A window that has scanned a folder of 100,000 modules, and a list saved from it earlier:
// every 50th version changed since, every 100th module new, every 100th listed one gone.
void LoadThroughWindow(benchmark::State& state)
{
    tandrel::resetScanFlags();
    tandrel::test::TempFolder folder;
    tandrel::setUpWindows(tandrel::TandrelApplication::instance());
    auto form = std::make_unique<tandrel::TForm1>();
    form->WaitTimer->stop();
    form->show();
    tandrel::setOuterSize(*widgetOf(form.get()), QSize(800, 600));
    form->DataGrid->mutateCells([](tandrel::CellStore& cells) {
        cells.setRowCount(tandrel::rowOfFile(rows));
        for (int i = 0; i < rows; ++i)
            tandrel::writeScannedRow(cells, i, "module" + std::to_string(i) + ".dll",
                                     "1." + std::to_string(i % 7) + "." + std::to_string(i) + ".3");
    });
    form->DataGrid->setFixedRows(tandrel::firstDataRow);
    std::string list = "saved before the update\r\n";
    for (int i = rows - 1; i >= 0; --i) {
        const int listed = i % 100 == 99 ? rows + i : i;
        const std::string version =
            "1." + std::to_string(listed % 7) + "." + std::to_string(listed) + (i % 50 == 7 ? ".2" : ".3");
        list += tandrel::FormatVersionListLine("module" + std::to_string(listed) + ".dll", version) + "\r\n";
    }
    const std::string path = folder.write("list.csv", list);
    list = std::string();
    peakBeforeLoad = peakKiB();

    for (auto _ : state)
        form->versionLists().load(path);

    const std::string status = form->Status->text();
    // 2,000 changed versions, 1,000 modules new and 1,000 gone.
    if (status != " 4000 differences") {
        state.SkipWithError(("the load ended with the status '" + status + "'").c_str());
        return;
    }
    peakAfterLoad = peakKiB();
    state.counters["rows_after"] = form->DataGrid->rowCount() - 1;
    state.counters["peak_before_MB"] = megabytes(peakBeforeLoad);
    state.counters["peak_after_MB"] = megabytes(peakAfterLoad);
}

BENCHMARK(LoadThroughWindow)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2);

} // namespace

int main(int argc, char** argv)
{
    const int result = tandrel::bench::runWithApplication(argc, argv);
    if (peakAfterLoad)
        std::printf("peak RSS with the 100,000-row grid built: %.1f MB; after the loads: %.1f MB\n",
                    megabytes(peakBeforeLoad), megabytes(peakAfterLoad));
    return result;
}
