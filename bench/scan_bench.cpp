// Scanning 10,000 modules through the real main window against the bare reader over the
// same files: the grid, the status box and the message pump should cost almost nothing.
#include "app/flags.h"
#include "app/form1.h"
#include "core/file_enumerator.h"
#include "core/fs.h"
#include "core/version_text.h"
#include "platform/error_report.h"
#include "platform/file_list.h"
#include "platform/folder_list.h"
#include "platform/short_date.h"
#include "support/module_builder.h"
#include "support/temp_folder.h"

#include <QLineEdit>
#include <QTimer>

#include "harness/qt_benchmarks.h"
#include "harness/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int moduleCount = 10000;

const tandrel::testing::TempFolder& modules()
{
    static const tandrel::testing::TempFolder folder;
    static const bool made = [] {
        for (int i = 0; i < moduleCount; ++i) {
            const tandrel::FileVersion v{1, static_cast<std::uint16_t>(i % 7), static_cast<std::uint16_t>(i), 3};
            const auto bytes = (i % 2) ? tandrel::fixture::pe32Plus(tandrel::fixture::versionBlock32(v))
                                       : tandrel::fixture::pe32(tandrel::fixture::versionBlock32(v));
            tandrel::fixture::writeFile(folder.path() + "/Module" + std::to_string(i) + ".dll", bytes);
        }
        return true;
    }();
    (void)made;
    return folder;
}

void BareReader(benchmark::State& state)
{
    const std::string folder = modules().path();
    const auto names = tandrel::listMatchingFiles(folder, "*.exe;*.dll;*.drv;*.ocx;*.vxd");
    const std::uint16_t language = tandrel::userLanguageId();
    for (auto _ : state) {
        for (const auto& name : names)
            benchmark::DoNotOptimize(tandrel::versionText(tandrel::fs::joinPath(folder, name), language,
                                                          tandrel::shortDateText));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}

void MainWindowScan(benchmark::State& state)
{
    tandrel::TForm1 form;
    form.show();
    form.DirectoryList->setDirectory(modules().path());
    form.WaitTimerTimer(form.WaitTimer); // the first scan: Ready from now on
    for (auto _ : state) {
        // A re-read of the same folder: enumerate, fill the grid, pump every 10 files.
        form.FileListBox->reread();
        if (form.Status->text() != " Processed all files")
            state.SkipWithError("scan did not finish");
    }
    state.SetItemsProcessed(state.iterations() * moduleCount);
}

BENCHMARK(BareReader)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(MainWindowScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    tandrel::bench::RatioReporter reporter("BareReader", "MainWindowScan", moduleCount);
    return tandrel::bench::runWithApplication(argc, argv, &reporter);
}
