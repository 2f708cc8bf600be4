// Scanning 10,000 modules through the real main window against the bare reader over the
// same files: the grid, the status box and the message pump should cost almost nothing.
#include "app/form1.h"
#include "app/program.h"
#include "core/file_enumerator.h"
#include "core/fs.h"
#include "core/language_id.h"
#include "core/short_date.h"
#include "core/version_text.h"
#include "platform/application.h"
#include "platform/error_report.h"
#include "platform/file_list.h"
#include "platform/folder_list.h"
#include "platform/qt/file_list_widget.h"
#include "platform/qt/folder_list_widget.h"
#include "platform/status_box.h"
#include "scan/scan_flags.h"
#include "support/module_builder.h"
#include "support/temp_folder.h"

#include <QLineEdit>
#include <QTimer>

#include "harness/qt_benchmarks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

constexpr int moduleCount = 10000;

const tandrel::test::TempFolder& modules()
{
    static const tandrel::test::TempFolder folder;
    static const bool made = [] {
        for (int i = 0; i < moduleCount; ++i) {
            const tandrel::FileVersion v{1, static_cast<std::uint16_t>(i % 7), static_cast<std::uint16_t>(i),
                                         3};
            const auto bytes = (i % 2) ? tandrel::fixture::pe32Plus(tandrel::fixture::versionBlock32(v))
                                       : tandrel::fixture::pe32(tandrel::fixture::versionBlock32(v));
            tandrel::fixture::writeFile(folder.path() + "/Module" + std::to_string(i) + ".dll", bytes);
        }
        return true;
    }();
    (void)made;
    return folder;
}

// The bare reader over the folder's files, in the file list's order.
double bareReaderPass(const std::string& folder, const std::vector<std::string>& names,
                      std::uint16_t language)
{
    const auto begin = std::chrono::steady_clock::now();
    for (const auto& name : names)
        benchmark::DoNotOptimize(
            tandrel::versionText(tandrel::fs::joinPath(folder, name), language, tandrel::shortDateText));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Each iteration times one bare pass and one scan back to back, so that the ratio is
// taken between neighbours and the machine's drift over the run cancels out. The scan as
// timed includes the file list's re-read of the folder; the second ratio gives the bare
// loop that listing too, and the third times the scan handler alone over the list as read.
void ScanAgainstBareReader(benchmark::State& state)
{
    const std::string folder = modules().path();
    const auto names = tandrel::listMatchingFiles(folder, tandrel::defaultModuleMask);
    // Read once, as a scan's reading reads it once.
    const std::uint16_t language = tandrel::userLanguageId();
    tandrel::setUpWindows(tandrel::TandrelApplication::instance());
    tandrel::TForm1 form;
    form.show();
    widgetOf(form.DirectoryList)->setDirectory(folder);
    form.WaitTimerTimer(form.WaitTimer); // the first scan: Ready from now on
    std::vector<double> ratios;
    std::vector<double> ratiosWithListing;
    std::vector<double> ratiosOfHandler;
    double bareTotal = 0;
    double scanTotal = 0;
    for (auto _ : state) {
        const auto listBegin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(tandrel::listMatchingFiles(folder, tandrel::defaultModuleMask));
        const double listing =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - listBegin).count();
        const double bare = bareReaderPass(folder, names, language);
        const auto begin = std::chrono::steady_clock::now();
        // A re-read of the same folder: enumerate, fill the grid, pump every 10 files.
        widgetOf(form.FileListBox)->reread();
        const double scan = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (form.Status->text() != " Processed all files")
            state.SkipWithError("scan did not finish");
        state.SetIterationTime(scan);
        bareTotal += bare;
        scanTotal += scan;
        ratios.push_back(scan / bare);
        ratiosWithListing.push_back(scan / (bare + listing));
        const auto handlerBegin = std::chrono::steady_clock::now();
        form.FileListBoxChange(form.FileListBox);
        const double handler =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - handlerBegin).count();
        ratiosOfHandler.push_back(handler / bare);
    }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    const auto n = static_cast<double>(state.iterations());
    state.counters["bare_files_per_s"] = moduleCount * n / bareTotal;
    state.counters["scan_files_per_s"] = moduleCount * n / scanTotal;
    state.counters["median_ratio"] = median(ratios);
    state.counters["median_ratio_with_listing"] = median(ratiosWithListing);
    state.counters["median_ratio_scan_handler"] = median(ratiosOfHandler);
}

BENCHMARK(ScanAgainstBareReader)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    return tandrel::bench::runWithApplication(argc, argv);
}
