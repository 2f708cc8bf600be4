#include "cli/program_arguments.h"

#include "core/wide_text.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

namespace tandrel::cli {

ProgramArguments::ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide) {
        for (int i = 0; i < count; ++i)
            strings_.push_back(fromWide(wide[i]));
        ::LocalFree(wide);
    } else {
        strings_.assign(argv, argv + argc);
    }
    for (const auto& s : strings_)
        pointers_.push_back(s.c_str());
    // "\n" stays one byte, and a console shows the UTF-8 that goes to it.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
}

} // namespace tandrel::cli
