#include "core/folder_reading.h"
#include "core/language_id.h"
#include "support/native_path.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tandrel {
namespace {

using test::nativePath;

// Stands in for the module reader: the path it was given becomes the text, and every
// call is recorded. The log is shared with the reads, which may end after the reading.
class RecordingReader {
public:
    ModuleReader reader()
    {
        return [log = log_](const std::string& path, const ModuleReadSettings& settings) {
            const std::lock_guard lock(log->mutex);
            log->paths.push_back(path);
            log->languages.push_back(settings.language);
            ScannedModule module;
            module.text.text = "read " + path + " " + settings.formatDate({2001, 2, 3});
            return module;
        };
    }
    std::vector<std::string> paths()
    {
        const std::lock_guard lock(log_->mutex);
        return log_->paths;
    }
    std::vector<std::uint16_t> languages()
    {
        const std::lock_guard lock(log_->mutex);
        return log_->languages;
    }

private:
    struct Log {
        std::mutex mutex;
        std::vector<std::string> paths;
        std::vector<std::uint16_t> languages;
    };
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

std::string dayOf(const fs::LocalDate& date)
{
    return std::to_string(date.day);
}

TEST(FolderReading, ReadsTheListingsNamesInOrderUnderItsFolderWithOneLanguage)
{
    const struct {
        FolderListing listing;
        std::vector<std::string> paths;
    } cases[] = {
        {{nativePath("/mods"), {"a.dll", "B.EXE", nativePath("sub/c.dll")}},
         {nativePath("/mods/a.dll"), nativePath("/mods/B.EXE"), nativePath("/mods/sub/c.dll")}},
        {{nativePath("/"), {"x.dll"}}, {nativePath("/x.dll")}},
        // No folder: the names are the paths as typed.
        {{"", {nativePath("rel/x.dll"), nativePath("/abs/y.dll")}},
         {nativePath("rel/x.dll"), nativePath("/abs/y.dll")}},
        {{nativePath("/empty"), {}}, {}},
    };
    for (const auto& c : cases) {
        RecordingReader recorder;
        FolderReading reading(c.listing, dayOf, recorder.reader());
        ASSERT_EQ(reading.size(), c.paths.size());
        for (std::size_t k = 0; k < c.paths.size(); ++k) {
            EXPECT_EQ(reading.path(k), c.paths[k]);
            ASSERT_NE(reading.upcoming(), std::nullopt);
            EXPECT_EQ(*reading.upcoming(), c.paths[k]);
            EXPECT_EQ(reading.next().text.text, "read " + c.paths[k] + " 3");
        }
        EXPECT_EQ(reading.upcoming(), std::nullopt);
        reading.stop();
        EXPECT_EQ(recorder.paths().size(), c.paths.size());
        for (const auto language : recorder.languages())
            EXPECT_EQ(language, userLanguageId());
    }
}

TEST(FolderReading, AListingChangedUnderItIsReadAgainFromTheRowThatDiffers)
{
    RecordingReader recorder;
    FolderReading reading({nativePath("/f"), {"a", "b", "c", "d"}}, dayOf, recorder.reader(), {1, 1});
    int relists = 0;
    const auto relist = [&] {
        ++relists;
        return FolderListing{nativePath("/f"), {"a", "b", "x", "y", "z"}};
    };
    EXPECT_EQ(reading.nextFor(0, nativePath("/f/a"), relist).text.text, "read " + nativePath("/f/a") + " 3");
    EXPECT_EQ(reading.nextFor(1, nativePath("/f/b"), relist).text.text, "read " + nativePath("/f/b") + " 3");
    EXPECT_EQ(relists, 0);
    // The list now names x where c stood: the rest comes from the new listing.
    EXPECT_EQ(reading.nextFor(2, nativePath("/f/x"), relist).text.text, "read " + nativePath("/f/x") + " 3");
    EXPECT_EQ(relists, 1);
    EXPECT_EQ(reading.nextFor(3, nativePath("/f/y"), relist).text.text, "read " + nativePath("/f/y") + " 3");
    EXPECT_EQ(reading.nextFor(4, nativePath("/f/z"), relist).text.text, "read " + nativePath("/f/z") + " 3");
    EXPECT_EQ(relists, 1);
    EXPECT_EQ(reading.names().size(), 5u);
    reading.stop();
    // Nothing before the changed row is read twice; c, read ahead, may have been read once.
    for (const auto& path : recorder.paths())
        EXPECT_NE(path, nativePath("/f/d"));
}

} // namespace
} // namespace tandrel
