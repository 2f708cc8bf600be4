// Counts the opens of the files in one folder, whoever makes them, through inotify: a test
// can tell which files were read without any hook in the code under test.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <string>

namespace tandrel::test {

class OpenCounter {
public:
    explicit OpenCounter(const std::string& folder)
        : fd_(inotify_init1(IN_NONBLOCK)), watch_(inotify_add_watch(fd_, folder.c_str(), IN_OPEN))
    {
    }
    ~OpenCounter() { ::close(fd_); }
    // Opens of each file name since the last call; the folder's own opens are left out.
    std::map<std::string, int> opens()
    {
        std::map<std::string, int> counts;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (!(event->mask & IN_ISDIR) && event->len > 0)
                    ++counts[event->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return counts;
    }
    bool watching() const { return fd_ >= 0 && watch_ >= 0; }

private:
    int fd_;
    int watch_;
};

} // namespace tandrel::test
