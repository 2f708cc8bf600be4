// The list dialog showing a folder of 1,000 entries against one of 100,000: the window's
// thread's own processor time from the move into the folder until the listing is in the
// list and painted. The listing, filtering and sorting run on their own thread and are not
// counted; the figure is how the window's share grows with the folder.
#include "core/fs.h"
#include "platform/background_listing.h"
#include "versionlist/qt/list_file_dialog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QListView>

#include "harness/qt_benchmarks.h"
#include "harness/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

namespace {

constexpr int small = 1000;
constexpr int large = 100000;

double threadSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<tandrel::fs::DirEntry> folderOf(int count)
{
    std::vector<tandrel::fs::DirEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({"list" + std::to_string(1000000 + i) + ".csv", false, true, false, false});
    entries.push_back({"sub", true, false, false, false});
    return entries;
}

void showFolder(benchmark::State& state, int count)
{
    const auto entries = std::make_shared<const std::vector<tandrel::fs::DirEntry>>(folderOf(count));
    tandrel::FolderSource source;
    source.list = [entries](const std::string&) { return *entries; };
    tandrel::setFolderSource(std::move(source));
    // The window goes on at once; the listing comes through its event loop.
    const auto patience = tandrel::listingPatience();
    tandrel::setListingPatience(std::chrono::milliseconds(0));
    tandrel::ListFileDialog dialog(nullptr, "/a", tandrel::ListFileDialog::AcceptOpen);
    dialog.setNameFilters({"Version lists (*.csv)"});
    dialog.show();
    auto* view = dialog.findChild<QListView*>("listView");
    const auto waitListed = [&] {
        while (dialog.listing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        view->viewport()->repaint();
    };
    waitListed();
    bool other = false;
    for (auto _ : state) {
        other = !other;
        const double start = threadSeconds();
        dialog.setDirectory(other ? "/b" : "/a");
        waitListed();
        state.SetIterationTime(threadSeconds() - start);
    }
    if (dialog.entries()->rowCount() != count + 1 || dialog.entries()->entry(0).name != "sub")
        state.SkipWithError("the dialog does not show the folder");
    tandrel::setFolderSource({});
    tandrel::setListingPatience(patience);
}

void smallFolder(benchmark::State& state)
{
    showFolder(state, small);
}

void largeFolder(benchmark::State& state)
{
    showFolder(state, large);
}

BENCHMARK(smallFolder)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
// A fixed count of passes: each also waits, unmeasured, while its listing is sorted.
BENCHMARK(largeFolder)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    tandrel::bench::RatioReporter reporter("smallFolder", "largeFolder", 1);
    return tandrel::bench::runWithApplication(argc, argv, &reporter);
}
