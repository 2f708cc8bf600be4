/*
 * Starts a child through posix_spawnp with its standard streams set up by file actions, feeds it,
 * collects what it writes and reaps it. runProcess makes the pipes, spawns, closes the child's
 * ends in this process, and then drains output and error on two threads while the calling thread
 * writes the input. Descriptor owns the pipe ends, so an exception or an early return closes them.
 * The closes must come in that order, because a pipe reports its end once no writing end is left
 * open anywhere.
 */
#include "support/process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tandrel::test {

namespace {

// Move-only owner of one descriptor. A value of -1 means none, and runProcess uses that to tell
// which pipes exist and need a thread.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        // The former descriptor passes to other and is closed with it, which for a temporary is
        // the end of the statement.
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() { close(); }
    int get() const { return fd_; }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        // Forgetting the number keeps the destructor from closing it again, when it may already
        // belong to another file.
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

struct Pipe {
    Descriptor read, write;
};

Pipe makePipe()
{
    int ends[2];
    // O_CLOEXEC keeps these descriptors out of the child, while the copies that dup2 makes there
    // stay open. Otherwise the child would hold the writing end of its own input and never see
    // that input end.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    return {Descriptor(ends[0]), Descriptor(ends[1])};
}

void drain(int fd, std::string& into)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of the pipe, reached when its last writing end is closed; a read error
        // ends the loop as well.
        if (n <= 0)
            return;
        into.append(buffer, static_cast<std::size_t>(n));
    }
}

// A write may take just a part of the bytes, so done moves on by what was accepted. With SIGPIPE
// ignored, a reader that has gone shows as an error here.
void feed(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the program stopped reading
        done += static_cast<std::size_t>(n);
    }
}

// Inherited entries whose name is set by the options are left out before the new ones are added,
// so a name never stands twice on their account. With PATH=/x in the options, PATH=/usr/bin is
// dropped and PATH=/x appended.
std::vector<std::string> environmentWith(const ProcessOptions& options)
{
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& [n, value] : options.environment)
            replaced = replaced || n == name;
        if (!replaced)
            entries.push_back(entry);
    }
    for (const auto& [name, value] : options.environment)
        entries.push_back(name + "=" + value);
    return entries;
}

// The pointers lead into the strings' own buffers, so words must stay alive and unchanged until
// the spawn has returned. The null at the end is how exec finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& words)
{
    std::vector<char*> out;
    for (auto& w : words)
        out.push_back(w.data());
    out.push_back(nullptr);
    return out;
}

class SpawnActions {
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
public:
    SpawnAttributes() { ::posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

} // namespace

ProcessOutcome runProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessOptions& options)
{
    // A program that stops reading its input must not end the test with SIGPIPE; the child
    // gets the default back unless its output is meant to fail.
    static const bool ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)ignored;

    SpawnActions actions;
    Pipe input, output, error;
    Descriptor nullInput;
    if (options.input) {
        input = makePipe();
        ::posix_spawn_file_actions_adddup2(actions.get(), input.read.get(), STDIN_FILENO);
    } else {
        ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (options.outputFile) {
        ::posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, options.outputFile->c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0666);
    } else {
        output = makePipe();
        ::posix_spawn_file_actions_adddup2(actions.get(), output.write.get(), STDOUT_FILENO);
    }
    // File actions run in the order they were added: standard output must already be in place when
    // it is copied to standard error.
    if (options.errorIntoOutput) {
        ::posix_spawn_file_actions_adddup2(actions.get(), STDOUT_FILENO, STDERR_FILENO);
    } else {
        error = makePipe();
        ::posix_spawn_file_actions_adddup2(actions.get(), error.write.get(), STDERR_FILENO);
    }
    if (!options.folder.empty())
        ::posix_spawn_file_actions_addchdir_np(actions.get(), options.folder.c_str());

    SpawnAttributes attributes;
    sigset_t defaults;
    sigemptyset(&defaults);
    if (!options.outputClosed)
        sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigdefault(attributes.get(), &defaults);
    ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGDEF);

    // By convention the first argument is the program's own name.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    auto argv = pointers(words);
    auto environment = environmentWith(options);
    auto envp = pointers(environment);

    // Closed before the program starts, so that not even its first write finds a reader.
    if (options.outputClosed)
        output.read.close();
    ProcessOutcome r;
    pid_t child = -1;
    // posix_spawnp returns the error number instead of setting errno, so strerror gets that result
    // below.
    const int spawned =
        ::posix_spawnp(&child, program.c_str(), actions.get(), attributes.get(), argv.data(), envp.data());
    // While this process still held a writing end, drain would wait for ever for the end of the
    // pipe.
    input.read.close();
    output.write.close();
    error.write.close();
    if (spawned != 0) {
        r.err = program + ": " + std::strerror(spawned);
        return r;
    }
    {
        // The threads join at the end of this block, so r.out and r.err are complete before they
        // are returned.
        std::jthread errors;
        if (error.read.get() >= 0)
            errors = std::jthread([&] { drain(error.read.get(), r.err); });
        std::jthread outputs;
        if (output.read.get() >= 0)
            outputs = std::jthread([&] { drain(output.read.get(), r.out); });
        if (options.input) {
            feed(input.write.get(), *options.input);
            // Closing tells the program that its input is over; one that reads to the end would
            // otherwise never exit, and the joins would never return.
            input.write.close();
        }
    }
    int raw = 0;
    while (::waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
    // An exit with 3 gives 3, an end by SIGTERM gives -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

} // namespace tandrel::test
