// The file list reading and showing a folder of 10,000 modules, against the core's own
// listing of the same folder: the figure is how much the view adds to the read.
#include "core/file_enumerator.h"
#include "platform/qt/file_list_widget.h"
#include "support/temp_folder.h"

#include <QCoreApplication>

#include "harness/qt_benchmarks.h"
#include "harness/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int nameCount = 10000;

const std::string& bigFolder()
{
    static const tandrel::test::TempFolder folder;
    static const bool made = [] {
        for (int i = 0; i < nameCount; ++i)
            folder.write("m" + std::to_string(100000 + i) + ".dll", std::string("x"));
        return true;
    }();
    (void)made;
    return folder.path();
}

void coreListing(benchmark::State& state)
{
    const std::string& folder = bigFolder();
    for (auto _ : state)
        benchmark::DoNotOptimize(tandrel::listMatchingFiles(folder, "*.*"));
}

// One read of the folder by the list, shown at its end, as F5 there does.
void fileListReadAndShow(benchmark::State& state)
{
    tandrel::FileListWidget list;
    list.resize(200, 100);
    list.show();
    QCoreApplication::processEvents();
    list.applyFilePath(bigFolder());
    for (auto _ : state) {
        list.reread();
        list.scrollToBottom();
        QCoreApplication::processEvents();
    }
    if (list.count() != nameCount || list.item(nameCount - 1) != "m109999.dll")
        state.SkipWithError("the list does not hold every name");
}

BENCHMARK(coreListing)->Unit(benchmark::kMillisecond);
BENCHMARK(fileListReadAndShow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    tandrel::bench::RatioReporter reporter("coreListing", "fileListReadAndShow", nameCount);
    return tandrel::bench::runWithApplication(argc, argv, &reporter);
}
