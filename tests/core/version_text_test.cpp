#include "core/version_text.h"
#include "support/module_builder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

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
    const auto time = file_clock::from_sys(sys_seconds(seconds(secondsSinceEpoch)));
    std::filesystem::last_write_time(path, time);
}

TEST(VersionText, VersionElseDateElseMarker)
{
    fixture::TempFolder folder;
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

} // namespace
} // namespace tandrel
