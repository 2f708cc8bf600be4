// tandrel-make-samples DIR: a small folder of modules with known versions to try the program on.
// tandrel-make-samples --pe FILE i386|amd64 A.B.C.D [STAMP]: one PE module of that machine and
// version, its header's time stamp STAMP (0 when not given), so that two builds of one version
// can differ in their bytes alone.
#include "support/module_builder.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

int makeModule(const std::string& file, const std::string& machine, const std::string& version,
               const std::string& stamp)
{
    using namespace tandrel::fixture;
    unsigned parts[4] = {};
    if (std::sscanf(version.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) != 4
        || (machine != "i386" && machine != "amd64")) {
        std::fputs("tandrel-make-samples: give i386 or amd64 and a version A.B.C.D\n", stderr);
        return 2;
    }
    const tandrel::FileVersion v{static_cast<std::uint16_t>(parts[0]), static_cast<std::uint16_t>(parts[1]),
                                 static_cast<std::uint16_t>(parts[2]), static_cast<std::uint16_t>(parts[3])};
    writeFile(file,
              buildPe({.pe32Plus = machine == "amd64",
                       .timeStamp = static_cast<std::uint32_t>(std::stoul(stamp)),
                       .resources = {{.data = versionBlock32(v)}}})
                  .bytes);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tandrel::fixture;
    try {
        if (argc >= 5 && argc <= 6 && std::string(argv[1]) == "--pe")
            return makeModule(argv[2], argv[3], argv[4], argc == 6 ? argv[5] : "0");
        if (argc != 2) {
            std::fputs("Usage: tandrel-make-samples DIR\n"
                       "       tandrel-make-samples --pe FILE i386|amd64 A.B.C.D [STAMP]\n",
                       stderr);
            return 2;
        }
        const std::string dir = argv[1];
        std::filesystem::create_directories(dir);
        writeSampleModules(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tandrel-make-samples: %s\n", e.what());
        return 1;
    }
    return 0;
}
