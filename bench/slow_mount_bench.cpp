// A folder of 1,000 modules behind a mount that delays every open and every read by 10 ms
// (or 2 ms), as a share far away does: the window's scan of it and the command line's
// version verb, each against reading the same files one after another through the same
// mount. Then 300 modules behind a mount that serves one request at a time (a USB stick, an
// optical disc, a one-thread server): the same two against one file after another, the most
// requests outstanding, and a folder change during the window's scan. Needs FUSE (/dev/fuse
// and the right to mount); skips where it is not there.
#include "app/form1.h"
#include "app/program.h"
#include "cli/arguments.h"
#include "cli/output.h"
#include "cli/verbs.h"
#include "core/file_enumerator.h"
#include "core/fs.h"
#include "core/grid_layout.h"
#include "core/language_id.h"
#include "core/short_date.h"
#include "core/version_text.h"
#include "platform/application.h"
#include "platform/file_list.h"
#include "platform/folder_list.h"
#include "platform/qt/control_native.h"
#include "platform/qt/file_list_widget.h"
#include "platform/qt/folder_list_widget.h"
#include "platform/qt/thin_frame_edit.h"
#include "platform/status_box.h"
#include "platform/string_grid.h"
#include "scan/scan_flags.h"
#include "support/module_builder.h"
#include "support/temp_folder.h"

#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include "harness/qt_benchmarks.h"
#include "harness/slow_mount.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int moduleCount = 1000;
constexpr int serialModuleCount = 300;
constexpr int newFolderModuleCount = 20;

void writeModules(const std::string& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        const tandrel::FileVersion v{1, static_cast<std::uint16_t>(i % 7), static_cast<std::uint16_t>(i), 3};
        const auto bytes = (i % 2) ? tandrel::fixture::pe32Plus(tandrel::fixture::versionBlock32(v))
                                   : tandrel::fixture::pe32(tandrel::fixture::versionBlock32(v));
        tandrel::fixture::writeFile(folder + "/Module" + std::to_string(i) + ".dll", bytes);
    }
}

struct Setup {
    tandrel::test::TempFolder folder;
    std::string mountPoint;
    std::unique_ptr<tandrel::bench::SlowMount> mount;
    // One request at a time: its folders old/ (scanned) and new/ (changed to).
    std::string serialMountPoint;
    std::unique_ptr<tandrel::bench::SlowMount> serialMount;
};

Setup& setup()
{
    static Setup s;
    static const bool made = [] {
        const std::string backing = s.folder.makeFolder("modules");
        writeModules(backing, moduleCount);
        s.mountPoint = s.folder.makeFolder("mount");
        s.mount = std::make_unique<tandrel::bench::SlowMount>(backing, s.mountPoint,
                                                              tandrel::bench::AttributeCache::none);
        const std::string serialBacking = s.folder.makeFolder("serial");
        writeModules(s.folder.makeFolder("serial/old"), serialModuleCount);
        writeModules(s.folder.makeFolder("serial/new"), newFolderModuleCount);
        s.serialMountPoint = s.folder.makeFolder("serial-mount");
        s.serialMount = std::make_unique<tandrel::bench::SlowMount>(
            serialBacking, s.serialMountPoint, tandrel::bench::AttributeCache::none, true);
        return true;
    }();
    (void)made;
    return s;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// When a widget first painted, in seconds since a start.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* widget, std::chrono::steady_clock::time_point start) : QObject(widget), start_(start)
    {
        widget->installEventFilter(this);
    }
    double seconds = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && seconds == 0)
            seconds = ::seconds(start_);
        return false;
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// Runs the message loop until the window's scan has ended, for two minutes at most (a scan
// that never ends). Whether it ended.
bool scanEnds(const tandrel::TForm1& form)
{
    const QString done = " Processed all files";
    if (widgetOf(form.Status)->text() != done) {
        QEventLoop loop;
        QObject::connect(widgetOf(form.Status), &QLineEdit::textChanged, &loop, [&](const QString& text) {
            if (text == done)
                loop.quit();
        });
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return widgetOf(form.Status)->text() == done;
}

// A verb of the command line, in process, its rows written to a temporary file: how long it
// took, from its start to its output flushed. Whether it succeeded goes to state.
double timedVerb(benchmark::State& state,
                 int (*run)(const tandrel::cli::Arguments&, tandrel::cli::CheckedOutput&),
                 const tandrel::cli::Arguments& arguments)
{
    std::FILE* sink = std::tmpfile();
    double took = 0;
    {
        tandrel::cli::CheckedOutput out(sink);
        const auto begin = std::chrono::steady_clock::now();
        const int status = run(arguments, out);
        out.flush();
        took = seconds(begin);
        if (status != 0)
            state.SkipWithError("the verb failed");
    }
    std::fclose(sink);
    return took;
}

struct SerialPass {
    double seconds = 0;
    std::vector<std::string> texts;
};

// The reference, once a delay: every open and read goes to the file system again, so a
// second pass would measure the same.
const SerialPass& serialPass(const std::string& folder, const std::vector<std::string>& names, int delayMs)
{
    static std::map<std::pair<std::string, int>, SerialPass> passes;
    SerialPass& pass = passes[{folder, delayMs}];
    if (pass.texts.empty()) {
        const std::uint16_t language = tandrel::userLanguageId();
        const auto begin = std::chrono::steady_clock::now();
        for (const auto& name : names)
            pass.texts.push_back(
                tandrel::versionText(tandrel::fs::joinPath(folder, name), language, tandrel::shortDateText));
        pass.seconds = seconds(begin);
    }
    return pass;
}

bool listed(benchmark::State& state, std::vector<std::string>& names)
{
    setup().mount->state().delayMs = static_cast<int>(state.range(0));
    names = tandrel::listMatchingFiles(setup().mountPoint, tandrel::defaultModuleMask);
    if (names.size() == moduleCount)
        return true;
    state.SkipWithError("the mount does not show the modules");
    return false;
}

void ScanAgainstOneFileAfterAnother(benchmark::State& state)
{
    const std::string folder = setup().mountPoint;
    std::vector<std::string> names;
    if (!listed(state, names))
        return;
    for (auto _ : state) {
        const SerialPass& serial = serialPass(folder, names, static_cast<int>(state.range(0)));
        setup().mount->state().mostInFlight = 0;
        tandrel::setUpWindows(tandrel::TandrelApplication::instance());
        tandrel::TForm1 form;
        form.show();
        widgetOf(form.DirectoryList)->setDirectory(folder);
        const auto scanBegin = std::chrono::steady_clock::now();
        form.WaitTimerTimer(form.WaitTimer); // the first scan, the folder's listing included
        // A listing slower than the lists' patience comes through the message loop, and the
        // scan with it.
        const bool ended = scanEnds(form);
        const double scanTime = seconds(scanBegin);
        if (!ended)
            state.SkipWithError("scan did not finish");
        for (int k = 0; k < moduleCount; ++k) {
            if (form.DataGrid->cell(tandrel::versionColumn, tandrel::rowOfFile(k))
                != serial.texts[static_cast<std::size_t>(k)])
                state.SkipWithError("the scan's rows differ from the serial reads");
        }
        state.SetIterationTime(scanTime);
        state.counters["serial_s"] = serial.seconds;
        state.counters["scan_s"] = scanTime;
        state.counters["scan_to_serial"] = scanTime / serial.seconds;
        state.counters["most_outstanding"] = setup().mount->state().mostInFlight.load();
    }
}

// The command line's own verb, in process, its rows written to a file.
void CliVersionAgainstOneFileAfterAnother(benchmark::State& state)
{
    const std::string folder = setup().mountPoint;
    std::vector<std::string> names;
    if (!listed(state, names))
        return;
    for (auto _ : state) {
        const SerialPass& serial = serialPass(folder, names, static_cast<int>(state.range(0)));
        tandrel::cli::Arguments arguments;
        arguments.verb = tandrel::cli::Verb::version;
        for (const auto& name : names)
            arguments.operands.push_back(tandrel::fs::joinPath(folder, name));
        setup().mount->state().mostInFlight = 0;
        const double cliTime = timedVerb(state, tandrel::cli::runVersion, arguments);
        state.SetIterationTime(cliTime);
        state.counters["serial_s"] = serial.seconds;
        state.counters["cli_s"] = cliTime;
        state.counters["cli_to_serial"] = cliTime / serial.seconds;
        state.counters["most_outstanding"] = setup().mount->state().mostInFlight.load();
    }
}

// The mount's listings give no file type, as several network and FUSE file systems do, and
// each stat takes as long as an open. The window is started in the folder as a user starts
// it there: timed from its start to its first paint and to the end of its first scan, which
// waits for the wait timer's first tick (500 ms). The command line's scan verb does the same
// listing and reads, timed from its start to its end.
void WindowOnAnUntypedMountAgainstTheCli(benchmark::State& state)
{
    const std::string folder = setup().mountPoint;
    std::vector<std::string> names;
    if (!listed(state, names))
        return;
    setup().mount->state().statDelayMs = static_cast<int>(state.range(0));
    const std::string programPath = setup().folder.path() + "/tandrel";
    const std::string startFolder = tandrel::fs::currentFolder();
    for (auto _ : state) {
        tandrel::cli::Arguments arguments;
        arguments.verb = tandrel::cli::Verb::scan;
        arguments.operands = {folder};
        const double cliTime = timedVerb(state, tandrel::cli::runScan, arguments);

        tandrel::fs::setCurrentFolder(folder);
        const auto begin = std::chrono::steady_clock::now();
        double paintTime = 0;
        double windowTime = 0;
        {
            tandrel::setUpWindows(tandrel::TandrelApplication::instance());
            tandrel::TForm1 form(programPath);
            FirstPaint painted(widgetOf(&form), begin);
            form.show();
            const bool ended = scanEnds(form);
            windowTime = seconds(begin);
            paintTime = painted.seconds;
            if (!ended || form.DataGrid->rowCount() != moduleCount + 1)
                state.SkipWithError("the window's scan did not finish");
        }
        tandrel::fs::setCurrentFolder(startFolder);
        state.SetIterationTime(windowTime);
        state.counters["cli_s"] = cliTime;
        state.counters["window_s"] = windowTime;
        state.counters["first_paint_s"] = paintTime;
        state.counters["window_to_cli"] = windowTime / cliTime;
        state.counters["window_less_wait_to_cli"] = (windowTime - 0.5) / cliTime;
    }
    setup().mount->state().statDelayMs = 0;
}

// The serial mount's folder, listed; skips where the mount does not show it.
bool listedOnSerialMount(benchmark::State& state, const std::string& folder, int count,
                         std::vector<std::string>& names)
{
    setup().serialMount->state().delayMs = static_cast<int>(state.range(0));
    names = tandrel::listMatchingFiles(folder, tandrel::defaultModuleMask);
    if (static_cast<int>(names.size()) == count)
        return true;
    state.SkipWithError("the serial mount does not show the modules");
    return false;
}

// The window's scan of a folder from its start, in seconds; whether its rows are the serial
// reads' goes to state.
double windowScan(benchmark::State& state, const std::string& folder, const SerialPass& serial)
{
    tandrel::setUpWindows(tandrel::TandrelApplication::instance());
    tandrel::TForm1 form;
    form.show();
    widgetOf(form.DirectoryList)->setDirectory(folder);
    const auto begin = std::chrono::steady_clock::now();
    form.WaitTimerTimer(form.WaitTimer);
    const bool ended = scanEnds(form);
    const double took = seconds(begin);
    if (!ended)
        state.SkipWithError("scan did not finish");
    for (std::size_t k = 0; k < serial.texts.size(); ++k) {
        if (form.DataGrid->cell(tandrel::versionColumn, tandrel::rowOfFile(static_cast<int>(k)))
            != serial.texts[k])
            state.SkipWithError("the scan's rows differ from the serial reads");
    }
    return took;
}

// A medium that serves one request at a time gains nothing from a queue: the command line's
// version verb and the window's scan against one file after another, and the most requests
// each had outstanding at the mount.
void SerialMountAgainstOneFileAfterAnother(benchmark::State& state)
{
    const std::string folder = setup().serialMountPoint + "/old";
    std::vector<std::string> names;
    if (!listedOnSerialMount(state, folder, serialModuleCount, names))
        return;
    tandrel::bench::SlowMountState& mount = setup().serialMount->state();
    for (auto _ : state) {
        const SerialPass& serial = serialPass(folder, names, static_cast<int>(state.range(0)));
        tandrel::cli::Arguments arguments;
        arguments.verb = tandrel::cli::Verb::version;
        for (const auto& name : names)
            arguments.operands.push_back(tandrel::fs::joinPath(folder, name));
        mount.mostInFlight = 0;
        const double cliTime = timedVerb(state, tandrel::cli::runVersion, arguments);
        const int cliOutstanding = mount.mostInFlight.exchange(0);
        const double windowTime = windowScan(state, folder, serial);
        state.SetIterationTime(cliTime + windowTime);
        state.counters["serial_s"] = serial.seconds;
        state.counters["cli_to_serial"] = cliTime / serial.seconds;
        state.counters["window_to_serial"] = windowTime / serial.seconds;
        state.counters["cli_most_outstanding"] = cliOutstanding;
        state.counters["window_most_outstanding"] = mount.mostInFlight.load();
    }
}

// A folder change while the window scans the serial mount: the files of the folder left that
// the mount still opens after the change (requests queued before it are served after it),
// and the time from the change to the end of the new folder's scan.
void SerialMountFolderChange(benchmark::State& state)
{
    const std::string oldFolder = setup().serialMountPoint + "/old";
    const std::string newFolder = setup().serialMountPoint + "/new";
    std::vector<std::string> names;
    if (!listedOnSerialMount(state, oldFolder, serialModuleCount, names)
        || !listedOnSerialMount(state, newFolder, newFolderModuleCount, names))
        return;
    tandrel::bench::SlowMountState& mount = setup().serialMount->state();
    for (auto _ : state) {
        tandrel::setUpWindows(tandrel::TandrelApplication::instance());
        tandrel::TForm1 form;
        form.show();
        widgetOf(form.DirectoryList)->setDirectory(oldFolder);
        std::chrono::steady_clock::time_point changed{};
        bool changing = false;
        QObject::connect(widgetOf(form.Status), &QLineEdit::textChanged, widgetOf(&form),
                         [&](const QString& text) {
                             if (changing || !text.startsWith(" Processed 30 files of"))
                                 return;
                             changing = true;
                             QMetaObject::invokeMethod(
                                 widgetOf(&form),
                                 [&] {
                                     changed = std::chrono::steady_clock::now();
                                     widgetOf(form.DirectoryList)->setDirectory(newFolder);
                                 },
                                 Qt::QueuedConnection);
                         });
        {
            const std::lock_guard lock(mount.logged);
            mount.opens.clear();
        }
        form.WaitTimerTimer(form.WaitTimer);
        // The old folder's scan ends aborted; the wait timer's next tick scans the new one.
        const bool ended = scanEnds(form) && widgetOf(form.FileListBox)->directory() == newFolder;
        const double toNewScanEnd = seconds(changed);
        if (!changing || !ended || form.DataGrid->rowCount() != newFolderModuleCount + 1)
            state.SkipWithError("the new folder's scan did not finish");
        int oldOpenedAfter = 0;
        {
            const std::lock_guard lock(mount.logged);
            for (const auto& [path, when] : mount.opens)
                oldOpenedAfter += path.starts_with("/old/") && when > changed;
        }
        state.SetIterationTime(toNewScanEnd);
        state.counters["old_files_opened_after_change"] = oldOpenedAfter;
        state.counters["change_to_new_scan_end_s"] = toNewScanEnd;
    }
}

BENCHMARK(ScanAgainstOneFileAfterAnother)
    ->Arg(10)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(CliVersionAgainstOneFileAfterAnother)
    ->Arg(10)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK(SerialMountAgainstOneFileAfterAnother)
    ->Arg(10)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(SerialMountFolderChange)
    ->Arg(10)
    ->Arg(15)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK(WindowOnAnUntypedMountAgainstTheCli)
    ->Arg(10)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (!setup().mount->mounted()) {
        std::fprintf(stderr, "slow_mount_bench: skipped: %s\n", setup().mount->reason().c_str());
        return 0;
    }
    const int status = tandrel::bench::runWithApplication(argc, argv);
    setup().mount.reset(); // unmounted before the folder under it goes
    setup().serialMount.reset();
    return status;
}
