// tandrel-version-api FOLDER: PATH<TAB>VERSION for each module of FOLDER that the system's
// version API gives a fixed file version, the loop the command line is measured against.
#include "cli/windows/version_api.h"
#include "core/file_enumerator.h"
#include "core/fs.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("Usage: tandrel-version-api FOLDER\n", stderr);
        return 2;
    }
    for (const auto& name : tandrel::listMatchingFiles(argv[1], tandrel::defaultModuleMask)) {
        const std::string path = tandrel::fs::joinPath(argv[1], name);
        if (const auto version = tandrel::test::apiVersion(path))
            std::printf("%s\t%s\n", path.c_str(), version->c_str());
    }
    return 0;
}
