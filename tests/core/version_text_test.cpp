/*
 * Tests how a file becomes the text shown for its version: the version if the module has one, else
 * its modification date, else the marker "unreadable". The first two tests build files in a
 * temporary folder, pin modification times with setModified and pass isoDate so that dates have
 * one fixed form. versionText gives the bare text, moduleText adds the kind, the reason and the
 * open error, and moduleTextOf takes an error code directly, without a file that fails that way.
 */
#include "core/error.h"
#include "core/version_text.h"
#include "support/module_builder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace tandrel {
namespace {

std::string isoDate(const fs::LocalDate& d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

void setModified(const std::string& path, std::int64_t secondsSinceEpoch)
{
    using namespace std::chrono;
    // std::filesystem keeps times on file_clock, so the Unix seconds are converted first. The call
    // below takes no error_code, so a time that cannot be set throws.
    const auto time = file_clock::from_sys(sys_seconds(seconds(secondsSinceEpoch)));
    std::filesystem::last_write_time(path, time);
}

TEST(VersionText, VersionElseDateElseMarker)
{
    test::TempFolder folder;
    const auto module = folder.write("kernel.dll", fixture::ne(fixture::versionBlock16({0, 0, 0, 0})));
    const auto data = folder.write("readme.dll", std::string("note\n"));
    const auto noFixedInfo = folder.write(
        "empty.dll", fixture::pe32(fixture::versionBlock({.file = {1, 2, 3, 4}, .valueLength = 0})));
    setModified(data, 1'614'902'400); // 2021-03-05 00:00 UTC; the tests run in UTC
    setModified(noFixedInfo, 4'102'444'800 + 86400 * 400); // 2101-02-05: past the DOS range is still a date

    EXPECT_EQ(versionText(module, 0x0409, isoDate), "0.0.0.0");
    EXPECT_EQ(versionText(data, 0x0409, isoDate), "2021-03-05");
    EXPECT_EQ(versionText(noFixedInfo, 0x0409, isoDate), "2101-02-05");
    EXPECT_EQ(versionText(folder.path() + "/gone.dll", 0x0409, isoDate), "unreadable");
    EXPECT_EQ(versionText(folder.path(), 0x0409, isoDate), "unreadable");
    EXPECT_EQ(versionText(data, 0x0409, [](const fs::LocalDate&) { return std::string(); }), "unreadable");
}

#ifndef _WIN32
// A socket in the folder: it cannot be opened, yet its folder entry has a date.
std::string bindSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Closing the descriptor leaves the socket's entry in the folder, which is all the test needs.
    // An empty result tells the caller that socket or bind failed.
    if (fd >= 0)
        ::close(fd);
    return bound ? path : std::string();
}
#endif

TEST(VersionText, SaysWhatKindOfTextAndWhyThereIsNoVersion)
{
    using Kind = ModuleText::Kind;
#ifdef _WIN32
    constexpr int noFile = 2; // the system's own codes: a file, then a path, not found
    constexpr int noPath = 3;
#else
    // A missing file and a missing folder on the way to it share ENOENT here, so only the reason
    // tells the two cases apart: "File not found" against "Invalid filename".
    constexpr int noFile = ENOENT;
    constexpr int noPath = ENOENT;
#endif
    test::TempFolder folder;
    const auto module = folder.write("kernel.dll", fixture::ne(fixture::versionBlock16({3, 1, 0, 103})));
    const auto data = folder.write("readme.dll", std::string("note\n"));
    setModified(data, 1'614'902'400);

    struct Case {
        std::string path;
        const char* text;
        Kind kind;
        const char* reason;
        int openError;
        bool nothingToShow;
    };
    std::vector<Case> cases = {
        {module, "3.1.0.103", Kind::version, "", 0, false},
        {data, "2021-03-05", Kind::date, "not a module", 0, false},
        {folder.path() + "/gone.dll", "unreadable", Kind::unreadable, "File not found", noFile, true},
        {folder.path() + "/none/gone.dll", "unreadable", Kind::unreadable, "Invalid filename", noPath, true},
        {folder.path(), "unreadable", Kind::unreadable, "is a folder", folderErrorCode, true},
    };
#ifndef _WIN32
    // Entries Windows has no form of: a FIFO, a socket, a link to itself.
    const std::string fifo = folder.path() + "/pipe.dll";
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so the test
    // would hang if moduleText opened it that way.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socket = bindSocket(folder.path() + "/socket.dll");
    ASSERT_FALSE(socket.empty());
    const std::string loop = folder.path() + "/loop.dll";
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    // The looping link is left out: setting a time follows links, so it would fail with ELOOP and
    // throw.
    for (const auto& path : {fifo, socket})
        setModified(path, 1'614'902'400);
    cases.push_back({fifo, "2021-03-05", Kind::date, "not a regular file", 0, false});
    cases.push_back({socket, "2021-03-05", Kind::date, "I/O error 6", ENXIO, false});
    cases.push_back({loop, "unreadable", Kind::unreadable, "I/O error 40", ELOOP, true});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ModuleText result = moduleText(c.path, 0x0409, isoDate);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(result.openError, c.openError);
        EXPECT_EQ(result.nothingToShow(), c.nothingToShow);
        // Only what opened as neither file nor folder is asked of again by its path.
        EXPECT_EQ(result.notAFile, std::string_view(c.reason) == "not a regular file");
    }
    // The file opens but yields neither a version nor a date text, so the kind is unreadable while
    // the reason still describes the content and opened() stays true.
    const auto noDate = moduleText(data, 0x0409, [](const fs::LocalDate&) { return std::string(); });
    EXPECT_EQ(noDate.kind, Kind::unreadable);
    EXPECT_EQ(noDate.reason, "not a module");
    EXPECT_TRUE(noDate.opened());
}

// A failed open is a folder by the folder's own code alone: on Windows, EISDIR's number is
// that of a drive without its disk, which must read as the error it is.
TEST(VersionText, OnlyTheFoldersCodeReadsAsAFolder)
{
    test::TempFolder folder;
    const std::string gone = folder.path() + "/gone/x.dll";
    const auto read = [](const fs::ModuleFile&) { return Found<FileVersion>::none("unused"); };
    const struct {
        int code;
        const char* reason;
    } cases[] = {
        {folderErrorCode, "is a folder"},
#ifdef _WIN32
        {21, "I/O error 21"}, // ERROR_NOT_READY
#else
        {21, "is a folder"}, // EISDIR
#endif
        {32, "I/O error 32"},
    };
    for (const auto& c : cases) {
        // The path lies in a folder that does not exist, so no date can be found, and the reason
        // has to come from c.code, not from the callback's "unused".
        const ModuleText result = moduleTextOf(gone, nullptr, c.code, isoDate, read);
        EXPECT_EQ(result.reason, c.reason) << c.code;
        EXPECT_EQ(result.openError, c.code);
    }
}

} // namespace
} // namespace tandrel
