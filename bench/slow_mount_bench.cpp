// A folder of 1,000 modules behind a mount that delays every open and every read by 10 ms
// (or 2 ms), as a share far away does: the window's scan of it and the command line's
// version verb, each against reading the same files one after another through the same
// mount. Needs FUSE (/dev/fuse and the right to mount);
// skips where it is not there.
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
#include "platform/string_grid.h"
#include "scan/scan_flags.h"
#include "support/module_builder.h"
#include "support/temp_folder.h"

#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include "harness/qt_benchmarks.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if TANDREL_HAVE_FUSE
#define FUSE_USE_VERSION 312
#include <fuse3/fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr int moduleCount = 1000;
// Set by each benchmark before it reads; the mount's threads read it for every request.
std::atomic<int> delayMs = 10;
// The same for every stat (and every lookup of a name, which is one); none unless set.
std::atomic<int> statDelayMs = 0;

#if TANDREL_HAVE_FUSE

// A passthrough to a backing folder whose open and read each wait for the delay first.
namespace slowfs {

const std::string& backing()
{
    return *static_cast<const std::string*>(fuse_get_context()->private_data);
}

std::string real(const char* path)
{
    return backing() + path;
}

int getattr(const char* path, struct stat* st, fuse_file_info*)
{
    if (const int delay = statDelayMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    return ::lstat(real(path).c_str(), st) == 0 ? 0 : -errno;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    DIR* dir = ::opendir(real(path).c_str());
    if (!dir)
        return -errno;
    while (const dirent* e = ::readdir(dir))
        fill(buffer, e->d_name, nullptr, 0, fuse_fill_dir_flags{});
    ::closedir(dir);
    return 0;
}

int open(const char* path, fuse_file_info* fi)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
    const int fd = ::open(real(path).c_str(), fi->flags & ~O_NONBLOCK);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
    const ssize_t n = ::pread(static_cast<int>(fi->fh), buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int release(const char*, fuse_file_info* fi)
{
    ::close(static_cast<int>(fi->fh));
    return 0;
}

void* init(fuse_conn_info*, fuse_config* config)
{
    // Nothing kept between opens: every open reaches the file system and reads again, and
    // every stat and lookup asks it anew, so that no run gains from the one before it.
    config->kernel_cache = 0;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    return fuse_get_context()->private_data;
}

} // namespace slowfs

class SlowMount {
public:
    SlowMount(std::string backing, const std::string& mountPoint) : backing_(std::move(backing))
    {
        static fuse_operations operations = [] {
            fuse_operations o{};
            o.getattr = slowfs::getattr;
            o.readdir = slowfs::readdir;
            o.open = slowfs::open;
            o.read = slowfs::read;
            o.release = slowfs::release;
            o.init = slowfs::init;
            return o;
        }();
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            reason_ = "no /dev/fuse";
            return;
        }
        char program[] = "slow_mount_bench";
        char* argv[] = {program, nullptr};
        fuse_args args = FUSE_ARGS_INIT(1, argv);
        fuse_ = fuse_new(&args, &operations, sizeof operations, &backing_);
        if (!fuse_) {
            reason_ = "fuse_new failed";
            return;
        }
        if (fuse_mount(fuse_, mountPoint.c_str()) != 0) {
            reason_ = "cannot mount a FUSE file system here";
            fuse_destroy(fuse_);
            fuse_ = nullptr;
            return;
        }
        loop_ = std::thread([this] {
            fuse_loop_config* config = fuse_loop_cfg_create();
            fuse_loop_cfg_set_max_threads(config, 64);
            fuse_loop_mt(fuse_, config);
            fuse_loop_cfg_destroy(config);
        });
    }
    ~SlowMount()
    {
        if (!fuse_)
            return;
        fuse_exit(fuse_);
        fuse_unmount(fuse_);
        loop_.join();
        fuse_destroy(fuse_);
    }
    bool mounted() const { return fuse_ != nullptr; }
    const std::string& reason() const { return reason_; }

private:
    std::string backing_;
    std::string reason_;
    fuse* fuse_ = nullptr;
    std::thread loop_;
};

#else

class SlowMount {
public:
    SlowMount(std::string, const std::string&) {}
    bool mounted() const { return false; }
    std::string reason() const { return "built without libfuse3"; }
};

#endif

struct Setup {
    tandrel::test::TempFolder folder;
    std::string mountPoint;
    std::unique_ptr<SlowMount> mount;
};

Setup& setup()
{
    static Setup s;
    static const bool made = [] {
        const std::string backing = s.folder.makeFolder("modules");
        for (int i = 0; i < moduleCount; ++i) {
            const tandrel::FileVersion v{1, static_cast<std::uint16_t>(i % 7), static_cast<std::uint16_t>(i),
                                         3};
            const auto bytes = (i % 2) ? tandrel::fixture::pe32Plus(tandrel::fixture::versionBlock32(v))
                                       : tandrel::fixture::pe32(tandrel::fixture::versionBlock32(v));
            tandrel::fixture::writeFile(backing + "/Module" + std::to_string(i) + ".dll", bytes);
        }
        s.mountPoint = s.folder.makeFolder("mount");
        s.mount = std::make_unique<SlowMount>(backing, s.mountPoint);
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

struct SerialPass {
    double seconds = 0;
    std::vector<std::string> texts;
};

// The reference, once a delay: every open and read goes to the file system again, so a
// second pass would measure the same.
const SerialPass& serialPass(const std::string& folder, const std::vector<std::string>& names)
{
    static std::map<int, SerialPass> passes;
    SerialPass& pass = passes[delayMs];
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
    delayMs = static_cast<int>(state.range(0));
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
        const SerialPass& serial = serialPass(folder, names);
        tandrel::setUpWindows(tandrel::TandrelApplication::instance());
        tandrel::TForm1 form;
        form.show();
        form.DirectoryList->setDirectory(folder);
        const auto scanBegin = std::chrono::steady_clock::now();
        form.WaitTimerTimer(form.WaitTimer); // the first scan, the folder's listing included
        // A listing slower than the lists' patience comes through the message loop, and the
        // scan with it.
        if (form.Status->text() != " Processed all files") {
            QEventLoop loop;
            QObject::connect(form.Status, &QLineEdit::textChanged, &loop, [&](const QString& text) {
                if (text == " Processed all files")
                    loop.quit();
            });
            QTimer::singleShot(120000, &loop, &QEventLoop::quit); // a scan that never ends
            loop.exec();
        }
        const double scanTime = seconds(scanBegin);
        if (form.Status->text() != " Processed all files")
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
        const SerialPass& serial = serialPass(folder, names);
        tandrel::cli::Arguments arguments;
        arguments.verb = tandrel::cli::Verb::version;
        for (const auto& name : names)
            arguments.operands.push_back(tandrel::fs::joinPath(folder, name));
        std::FILE* sink = std::tmpfile();
        tandrel::cli::CheckedOutput out(sink);
        const auto begin = std::chrono::steady_clock::now();
        const int status = tandrel::cli::runVersion(arguments, out);
        out.flush();
        const double cliTime = seconds(begin);
        std::fclose(sink);
        if (status != 0)
            state.SkipWithError("the version verb failed");
        state.SetIterationTime(cliTime);
        state.counters["serial_s"] = serial.seconds;
        state.counters["cli_s"] = cliTime;
        state.counters["cli_to_serial"] = cliTime / serial.seconds;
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
    statDelayMs = static_cast<int>(state.range(0));
    const std::string programPath = setup().folder.path() + "/tandrel";
    const std::string startFolder = tandrel::fs::currentFolder();
    for (auto _ : state) {
        tandrel::cli::Arguments arguments;
        arguments.verb = tandrel::cli::Verb::scan;
        arguments.operands = {folder};
        std::FILE* sink = std::tmpfile();
        double cliTime = 0;
        {
            tandrel::cli::CheckedOutput out(sink);
            const auto begin = std::chrono::steady_clock::now();
            const int status = tandrel::cli::runScan(arguments, out);
            out.flush();
            cliTime = seconds(begin);
            if (status != 0)
                state.SkipWithError("the scan verb failed");
        }
        std::fclose(sink);

        tandrel::fs::setCurrentFolder(folder);
        const auto begin = std::chrono::steady_clock::now();
        double paintTime = 0;
        double windowTime = 0;
        {
            tandrel::setUpWindows(tandrel::TandrelApplication::instance());
            tandrel::TForm1 form(nullptr, programPath);
            FirstPaint painted(&form, begin);
            QEventLoop loop;
            QObject::connect(form.Status, &QLineEdit::textChanged, &loop, [&](const QString& text) {
                if (text == " Processed all files")
                    loop.quit();
            });
            QTimer::singleShot(120000, &loop, &QEventLoop::quit); // a scan that never ends
            form.show();
            loop.exec();
            windowTime = seconds(begin);
            paintTime = painted.seconds;
            if (form.Status->text() != " Processed all files" || form.DataGrid->rowCount() != moduleCount + 1)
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
    statDelayMs = 0;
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
    return status;
}
