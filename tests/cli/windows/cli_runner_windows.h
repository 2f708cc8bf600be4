// Runs the built tandrel-cli.exe as a process of its own and collects its standard output.
#pragma once

#include "core/wide_text.h"
#include "support/temp_folder.h"

#include <string>
#include <vector>

#include <windows.h>

namespace tandrel::test {

// The status starts with all bits set, so a process that could not be started is not mistaken for
// one that ended with 0.
struct CliOutcome {
    std::string out;
    DWORD status = ~0u;
};

// A command-line word as CommandLineToArgvW splits it back.
inline std::wstring quotedWord(const std::wstring& word)
{
    std::wstring q = L"\"";
    // Backslashes are held back until the next character is known, because they are special only
    // in front of a quote.
    std::size_t slashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Before a quote the backslashes are doubled and one more escapes the quote itself: a\"b
        // has one, so three are written before the quote. Before any other character they stay as
        // they are.
        q.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        q += c;
    }
    q.append(2 * slashes, L'\\');
    return q + L"\"";
}

inline CliOutcome runCli(const std::vector<std::string>& arguments)
{
    const TempFolder folder;
    const std::string outPath = folder.write("out");
    // The child can use the output and NUL handles only if they are inheritable and CreateProcessW
    // is told to pass them on.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE out = ::CreateFileW(toWide(outPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                     CREATE_ALWAYS, 0, nullptr);
    const HANDLE none =
        ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
    std::wstring command = quotedWord(toWide(TANDREL_CLI_PATH));
    for (const auto& a : arguments)
        command += L" " + quotedWord(toWide(a));
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = none;
    start.hStdOutput = out;
    start.hStdError = none;
    PROCESS_INFORMATION process{};
    CliOutcome r;
    // CreateProcessW may write to its command line, hence the mutable buffer of the string.
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                         &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &r.status);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(out);
    ::CloseHandle(none);
    r.out = folder.read("out");
    return r;
}

} // namespace tandrel::test
