// A FUSE passthrough to a backing folder whose every open and every read first waits for a
// delay, as a share far away does; it serves up to 512 requests at once, or one at a time as a
// USB stick, an optical disc or a one-thread server does. Its listings give no
// file type, as several network and FUSE file systems do. Where FUSE is not
// there (no libfuse3 at build time, no /dev/fuse, no right to mount) it does not mount and
// says why.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#if TANDREL_HAVE_FUSE
#define FUSE_USE_VERSION 312
#include <fuse3/fuse.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tandrel::bench {

// What the mount's threads read for every request, and count.
struct SlowMountState {
    std::string backing;
    std::atomic<int> delayMs{10};
    std::atomic<long> delayedRequests{0}; // opens and reads, each delayed once
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0}; // the most delayed requests served at once
    std::atomic<int> statDelayMs{0}; // for every stat and every lookup of a name; not counted
    bool cachesAttributes = true;
    bool serial = false; // one request served at a time, the others queued behind it
    std::mutex serving; // held by the request served, when serial
    std::mutex logged;
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> opens; // as served
};

// Whether the kernel keeps what a stat or a lookup answered for a while, as it does by default,
// or asks the mount anew every time, so that no run gains from the one before it.
enum class AttributeCache { kept, none };

#if TANDREL_HAVE_FUSE

namespace slowfs {

inline SlowMountState& state()
{
    return *static_cast<SlowMountState*>(fuse_get_context()->private_data);
}

inline std::string real(const char* path)
{
    return state().backing + path;
}

// Waits as the medium does before serving a request: on a serial mount behind every
// request before it. A request counts as in flight from its arrival to its answer; an open
// is logged when it is served.
inline void delay(const char* opened = nullptr)
{
    SlowMountState& s = state();
    s.delayedRequests.fetch_add(1, std::memory_order_relaxed);
    const int now = s.inFlight.fetch_add(1) + 1;
    int most = s.mostInFlight.load();
    while (now > most && !s.mostInFlight.compare_exchange_weak(most, now)) {
    }
    {
        std::unique_lock serving(s.serving, std::defer_lock);
        if (s.serial)
            serving.lock();
        if (opened) {
            const std::lock_guard lock(s.logged);
            s.opens.emplace_back(opened, std::chrono::steady_clock::now());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(s.delayMs.load()));
    }
    s.inFlight.fetch_sub(1);
}

inline int getattr(const char* path, struct stat* st, fuse_file_info*)
{
    if (const int delayMs = state().statDelayMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    return ::lstat(real(path).c_str(), st) == 0 ? 0 : -errno;
}

inline int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                   fuse_readdir_flags)
{
    DIR* dir = ::opendir(real(path).c_str());
    if (!dir)
        return -errno;
    while (const dirent* e = ::readdir(dir))
        fill(buffer, e->d_name, nullptr, 0, fuse_fill_dir_flags{});
    ::closedir(dir);
    return 0;
}

inline int open(const char* path, fuse_file_info* fi)
{
    delay(path);
    const int fd = ::open(real(path).c_str(), fi->flags & ~O_NONBLOCK);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

inline int read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi)
{
    delay();
    const ssize_t n = ::pread(static_cast<int>(fi->fh), buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

inline int release(const char*, fuse_file_info* fi)
{
    ::close(static_cast<int>(fi->fh));
    return 0;
}

inline void* init(fuse_conn_info*, fuse_config* config)
{
    // Nothing kept between opens: every open reaches the file system and reads again.
    config->kernel_cache = 0;
    if (!state().cachesAttributes) {
        config->entry_timeout = 0;
        config->attr_timeout = 0;
        config->negative_timeout = 0;
    }
    return fuse_get_context()->private_data;
}

} // namespace slowfs

class SlowMount {
public:
    SlowMount(std::string backing, const std::string& mountPoint, AttributeCache cache = AttributeCache::kept,
              bool serial = false)
    {
        state_.backing = std::move(backing);
        state_.cachesAttributes = cache == AttributeCache::kept;
        state_.serial = serial;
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
        char program[] = "tandrel-bench";
        char* argv[] = {program, nullptr};
        fuse_args args = FUSE_ARGS_INIT(1, argv);
        fuse_ = fuse_new(&args, &operations, sizeof operations, &state_);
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
            fuse_loop_cfg_set_max_threads(config, 512);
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
    SlowMount(const SlowMount&) = delete;
    SlowMount& operator=(const SlowMount&) = delete;

    bool mounted() const { return fuse_ != nullptr; }
    const std::string& reason() const { return reason_; }
    SlowMountState& state() { return state_; }

private:
    SlowMountState state_;
    std::string reason_;
    fuse* fuse_ = nullptr;
    std::thread loop_;
};

#else

class SlowMount {
public:
    SlowMount(std::string, const std::string&, AttributeCache = AttributeCache::kept, bool = false) {}
    bool mounted() const { return false; }
    std::string reason() const { return "built without libfuse3"; }
    SlowMountState& state() { return state_; }

private:
    SlowMountState state_;
};

#endif

} // namespace tandrel::bench
