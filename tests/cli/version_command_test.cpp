#include "support/module_builder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace tandrel {
namespace {

struct Outcome {
    std::string out;
    int status = -1;
};

// Runs the command through the shell; standard output only, unless arguments redirect.
Outcome run(const std::string& arguments, const std::string& environment = "")
{
    const std::string command = environment + " '" TANDREL_CLI_PATH "' " + arguments;
    Outcome r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.out.append(buffer, n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string inQuotes(const std::string& path)
{
    return "'" + path + "'";
}

class VersionCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        setup_ = folder_.write("Setup.EXE", fixture::pe32(fixture::versionBlock32({4, 0, 1500, 1})));
        vxd_ = folder_.write("vmm.vxd", fixture::le(fixture::versionBlock16({4, 0, 0, 950})));
        readme_ = folder_.write("readme.dll", std::string("hi\n"));
        using namespace std::chrono;
        std::filesystem::last_write_time(readme_, file_clock::from_sys(sys_seconds(seconds(1'614'902'400))));
    }

    test::TempFolder folder_;
    std::string setup_, vxd_, readme_;
};

struct LocaleCase {
    const char* lcAll;
    const char* date; // of readme.dll, in the locale's short form
};

class VersionCommandInLocale : public VersionCommand, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(VersionCommandInLocale, PrintsOneLinePerFileWithThePathAsGiven)
{
    const Outcome r = run("version " + inQuotes(setup_) + " " + inQuotes(vxd_) + " " + inQuotes(readme_),
                          std::string("LC_ALL=") + GetParam().lcAll + " TZ=UTC");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              setup_ + "\t4.0.1500.1\n" + vxd_ + "\t4.0.0.950\n" + readme_ + "\t" + GetParam().date + "\n");
}

INSTANTIATE_TEST_SUITE_P(Locales, VersionCommandInLocale,
                         ::testing::Values(LocaleCase{"de_DE.UTF-8", "05.03.21"},
                                           LocaleCase{"en_US.UTF-8", "3/5/21"}),
                         [](const auto& instance) {
                             const std::string locale = instance.param.lcAll;
                             return locale.substr(0, locale.find('.'));
                         });

TEST_F(VersionCommand, MissingPathsAndFoldersGoToStandardErrorAndStatus2)
{
    const std::string missing = folder_.path() + "/gone.dll";
    const Outcome r = run("version " + inQuotes(missing) + " " + inQuotes(folder_.path()) + " "
                              + inQuotes(setup_) + " 2>&1",
                          "LC_ALL=C.UTF-8");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              "tandrel-cli: " + missing + ": File not found\n" + "tandrel-cli: " + folder_.path()
                  + ": is a folder, not a file\n" + setup_ + "\t4.0.1500.1\n");
}

TEST_F(VersionCommand, ManyPathsComeOutInTheOrderGiven)
{
    std::string arguments = "version";
    std::string expected;
    for (int i = 0; i < 120; ++i) {
        const std::string path = folder_.path() + "/m" + std::to_string(i) + ".dll";
        if (i % 7 == 3) {
            expected += "tandrel-cli: " + path + ": File not found\n";
        } else {
            fixture::writeFile(
                path, fixture::pe32(fixture::versionBlock32({1, static_cast<std::uint16_t>(i), 0, 0})));
            expected += path + "\t1." + std::to_string(i) + ".0.0\n";
        }
        arguments += " " + inQuotes(path);
    }
    // Unbuffered standard output, so that both streams interleave as the lines are written.
    // stdbuf preloads a library, which the sanitizer build must be told to accept.
    const Outcome r =
        run(arguments + " 2>&1", "LC_ALL=C.UTF-8 ASAN_OPTIONS=verify_asan_link_order=0 stdbuf -o0");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, expected);
}

TEST(VersionCommandUsage, HelpAndMisuse)
{
    const Outcome help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("version PATH..."), std::string::npos);
    EXPECT_EQ(run("version 2>/dev/null").status, 2);
    EXPECT_EQ(run("frobnicate x 2>/dev/null").status, 2);
}

} // namespace
} // namespace tandrel
