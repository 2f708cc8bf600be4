#include "cli/program_arguments.h"

#include "cli/arguments.h"
#include "cli/escape.h"
#include "cli/output.h"
#include "core/error.h"
#include "core/file_enumerator.h"
#include "core/wide_text.h"

#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

// The C runtime's own split of the UTF-16 command line, as a wmain receives it; shell32's
// CommandLineToArgvW would load half the window system with it.
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expandWildcards,
                              void* startInfo);

namespace tandrel::cli {

ProgramArguments::ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = nullptr;
    wchar_t** environment = nullptr;
    int startInfo = 0;
    if (__wgetmainargs(&count, &wide, &environment, 0, &startInfo) == 0 && wide) {
        for (int i = 0; i < count; ++i)
            strings_.push_back(fromWide(wide[i]));
    } else {
        strings_.assign(argv, argv + argc);
    }
    // "?" is no character of a Windows path, so "/?" is never one.
    for (auto& s : strings_)
        if (s == "/?")
            s = "--help";
    for (const auto& s : strings_)
        pointers_.push_back(s.c_str());
    // "\n" stays one byte, and a console shows the UTF-8 that goes to it.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
}

namespace {

// The paths operand matches; nothing when its last name holds no wildcard.
std::optional<std::vector<std::string>> matches(const std::string& operand)
{
    const std::size_t cut = operand.find_last_of("\\/:");
    const std::size_t start = cut == std::string::npos ? 0 : cut + 1;
    const std::string pattern = operand.substr(start);
    if (pattern.find_first_of("*?") == std::string::npos)
        return std::nullopt;
    std::vector<std::string> names;
    WIN32_FIND_DATAW data{};
    const HANDLE find = ::FindFirstFileExW(toWide(operand).c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, 0);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = fromWide(data.cFileName);
            // The system matches the short 8.3 names too ("*.dll" would take "a.dllx"): the
            // long name must match, as the file list's mask does.
            if (name != "." && name != ".." && wildcardMatch(pattern, name))
                names.push_back(name);
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    sortFileNames(names);
    for (auto& name : names)
        name.insert(0, operand, 0, start);
    return names;
}

} // namespace

int expandWildcards(Arguments& arguments)
{
    const bool several = arguments.verb == Verb::version || arguments.verb == Verb::details;
    int status = 0;
    std::vector<std::string> operands;
    for (std::string& operand : arguments.operands) {
        auto found = matches(operand);
        if (!found) {
            operands.push_back(std::move(operand));
        } else if (found->empty()) {
            reportError(operand, IoError(ERROR_FILE_NOT_FOUND, "File not found"));
            status = 2;
        } else if (found->size() == 1 || several) {
            operands.insert(operands.end(), found->begin(), found->end());
        } else {
            throw UsageError(arguments.verb,
                             "'" + escapePath(operand) + "' matches " + std::to_string(found->size())
                                 + " names where one is needed");
        }
    }
    arguments.operands = std::move(operands);
    return status;
}

} // namespace tandrel::cli
