#include "cli/program_arguments.h"

#include "core/wide_text.h"

#include <cstdio>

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
    for (const auto& s : strings_)
        pointers_.push_back(s.c_str());
    // "\n" stays one byte, and a console shows the UTF-8 that goes to it.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
}

} // namespace tandrel::cli
