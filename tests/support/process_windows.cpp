/*
 * Starts a program with CreateProcessW on inheritable standard handles, feeds it, collects its
 * output and waits for its exit code. runProcess opens pipes or files for the three streams,
 * builds the command line and the environment block, and starts the program. It then closes its
 * copies of the program's handles, drains output and error on two threads and writes the input on
 * the calling thread. Which pipe end is inheritable and when each is closed decides whether the
 * readers ever see an end.
 */
#include "support/process.h"

#include "core/wide_text.h"

#include <cwctype>
#include <stdexcept>
#include <thread>

#include <windows.h>

namespace tandrel::test {

namespace {

// Move-only owner of a handle. CreateFileW reports failure as INVALID_HANDLE_VALUE and other calls
// as null; both are kept as null, so one test covers them.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept
    {
        std::swap(h_, other.h_);
        return *this;
    }
    ~Handle() { close(); }
    HANDLE get() const { return h_; }
    void close()
    {
        if (h_)
            ::CloseHandle(h_);
        h_ = nullptr;
    }

private:
    HANDLE h_ = nullptr;
};

struct Pipe {
    Handle read, write;
};

// The program's end inherits, this process's end does not.
Pipe makePipe(bool programReads)
{
    // Both ends are created inheritable, and the flag is then taken from this process's end. If
    // the program inherited the writing end of its own input, closing it here would not end that
    // input.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, &inherit, 0))
        throw std::runtime_error("CreatePipe failed: " + std::to_string(::GetLastError()));
    Pipe p{Handle(read), Handle(write)};
    ::SetHandleInformation(programReads ? write : read, HANDLE_FLAG_INHERIT, 0);
    return p;
}

// ReadFile fails once the writing ends are closed and the pipe is empty, and that failure is the
// normal end of the loop.
void drain(HANDLE h, std::string& into)
{
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        into.append(buffer, got);
}

void feed(HANDLE h, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        // At most 65536 bytes go in one call, which also keeps the count within a DWORD: 100000
        // bytes are offered as 65536 and, if those are taken whole, 34464.
        const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 16));
        if (!::WriteFile(h, bytes.data() + done, want, &wrote, nullptr) || wrote == 0)
            return; // the program stopped reading
        done += wrote;
    }
}

// Windows ignores case in the names of environment variables, so a PATH from the options has to
// replace an inherited Path.
bool sameName(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

// This process's environment with options' names set: NAME=VALUE, each ended by a null
// character, the whole by another.
std::wstring environmentBlock(const ProcessOptions& options)
{
    std::wstring block;
    wchar_t* const strings = ::GetEnvironmentStringsW();
    // Each entry ends with a null character and an empty entry ends the block, so the step is the
    // entry's length plus one.
    for (const wchar_t* e = strings; e && *e; e += wcslen(e) + 1) {
        const std::wstring_view entry = e;
        // Names such as "=C:" begin with "=": the name ends at the next one.
        const std::wstring_view name = entry.substr(0, entry.find(L'=', 1));
        bool replaced = false;
        for (const auto& [n, value] : options.environment)
            replaced = replaced || sameName(toWide(n), name);
        if (!replaced)
            block.append(entry).push_back(L'\0');
    }
    if (strings)
        ::FreeEnvironmentStringsW(strings);
    for (const auto& [name, value] : options.environment)
        block.append(toWide(name + "=" + value)).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

// Opens a file with an inheritable handle, so that it can serve as one of the program's standard
// streams.
Handle openForProgram(const std::string& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Handle h(::CreateFileW(toWide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.get())
        throw std::runtime_error("cannot open " + path + ": " + std::to_string(::GetLastError()));
    return h;
}

} // namespace

ProcessOutcome runProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessOptions& options)
{
    Pipe input, output, error;
    Handle programInput, programOutput;
    if (options.input) {
        input = makePipe(true);
    } else {
        programInput = openForProgram("NUL", GENERIC_READ, OPEN_EXISTING);
    }
    if (options.outputFile)
        programOutput = openForProgram(*options.outputFile, GENERIC_WRITE, CREATE_ALWAYS);
    else
        output = makePipe(false);
    if (options.outputClosed)
        output.read.close(); // before the program starts: not even its first write finds a reader
    if (!options.errorIntoOutput)
        error = makePipe(false);

    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = options.input ? input.read.get() : programInput.get();
    start.hStdOutput = options.outputFile ? programOutput.get() : output.write.get();
    // With errorIntoOutput both streams share one handle, so their writes land in it in the order
    // they are made, be it a pipe or a file.
    start.hStdError = options.errorIntoOutput ? start.hStdOutput : error.write.get();

    // CreateProcessW gets no separate application name below, so it takes the program from this
    // first word; the quotes keep a path with spaces in one piece.
    std::wstring command = windowsCommandWord(toWide(program));
    for (const auto& a : arguments)
        command += L" " + windowsCommandWord(toWide(a));
    std::wstring environment = environmentBlock(options);
    const std::wstring folder = toWide(options.folder);

    ProcessOutcome r;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, hence the modifiable buffer. The flag tells
    // it that the environment block holds wide characters.
    const BOOL started =
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                         environment.data(), folder.empty() ? nullptr : folder.c_str(), &start, &process);
    // Read before the handles are closed, since those calls can overwrite the last error.
    const DWORD startError = ::GetLastError();
    // Only the program holds its ends now, so that each pipe ends when the program does.
    input.read.close();
    output.write.close();
    error.write.close();
    programInput.close();
    programOutput.close();
    if (!started) {
        r.err = program + ": cannot start, error " + std::to_string(startError);
        return r;
    }
    const Handle processHandle(process.hProcess);
    const Handle threadHandle(process.hThread);
    {
        // Both threads join when the block ends, so r is complete by then. A pipe that was not
        // made, or whose reading end was closed for outputClosed, gets no thread.
        std::jthread errors;
        if (error.read.get())
            errors = std::jthread([&] { drain(error.read.get(), r.err); });
        std::jthread outputs;
        if (output.read.get())
            outputs = std::jthread([&] { drain(output.read.get(), r.out); });
        if (options.input) {
            feed(input.write.get(), *options.input);
            // Marks the end of the input; a program that reads up to it could not finish
            // otherwise.
            input.write.close();
        }
    }
    ::WaitForSingleObject(processHandle.get(), INFINITE);
    DWORD code = 0;
    if (::GetExitCodeProcess(processHandle.get(), &code))
        r.status = static_cast<int>(code);
    return r;
}

} // namespace tandrel::test
