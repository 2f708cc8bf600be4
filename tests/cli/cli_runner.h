// Runs the built tandrel-cli and collects what it wrote, on either system, and what the
// tests need to say what it should have written there.
#pragma once

#include "support/process.h"
#include "support/temp_folder.h"

#include <string>
#include <vector>

#ifdef _WIN32
#include "core/wide_text.h"

#include <windows.h>
#endif

namespace tandrel::test {

using CliOutcome = ProcessOutcome;

#ifdef _WIN32
inline constexpr bool onWindows = true;
#else
inline constexpr bool onWindows = false;
#endif

// A locale by its POSIX name, in UTC. Windows takes the user's locale, not this one.
inline ProcessOptions inLocale(const std::string& lcAll = "C.UTF-8")
{
    ProcessOptions options;
    options.environment = {{"LC_ALL", lcAll}, {"TZ", "UTC"}};
    return options;
}

inline CliOutcome runCli(const std::vector<std::string>& arguments,
                         const ProcessOptions& options = inLocale())
{
    return runProcess(TANDREL_CLI_PATH, arguments, options);
}

#ifndef _WIN32
// The CLI with its data segment limited to kib KiB, as the shell's ulimit -d sets it: the
// shell limits itself and becomes the program.
inline CliOutcome runCliWithDataLimit(long kib, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{"-c", "ulimit -d " + std::to_string(kib) + "; exec \"$0\" \"$@\"",
                                   TANDREL_CLI_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return runProcess("/bin/sh", words, inLocale());
}
#endif

// A path as the CLI prints it in its text output: these tests' paths hold no character
// that is escaped but the backslash, which is doubled on POSIX and is Windows' separator.
inline std::string shown(const std::string& path)
{
    if (onWindows)
        return path;
    std::string out;
    for (const char c : path)
        out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

// Hidden as the system has it: a leading dot does it on POSIX, an attribute on Windows.
inline std::string hidden(const std::string& path)
{
#ifdef _WIN32
    ::SetFileAttributesW(toWide(path).c_str(), FILE_ATTRIBUTE_HIDDEN);
#endif
    return path;
}

// 5 March 2021, the date of these tests' files without a version, as the CLI prints it:
// posixText in the locale a POSIX test gives; on Windows the user's own short form.
inline std::string fileDate([[maybe_unused]] const std::string& posixText)
{
#ifdef _WIN32
    SYSTEMTIME day{};
    day.wYear = 2021;
    day.wMonth = 3;
    day.wDay = 5;
    wchar_t text[80];
    const int n = ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &day, nullptr, text,
                                    static_cast<int>(std::size(text)), nullptr);
    return n > 0 ? fromWide(std::wstring_view(text, static_cast<std::size_t>(n - 1))) : "no date";
#else
    return posixText;
#endif
}

} // namespace tandrel::test
