#include "core/file_hash.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>

namespace tandrel {
namespace {

std::string hashOfFile(const std::string& path)
{
    int err = 0;
    const auto file = fs::ModuleFile::open(path, err);
    if (!file)
        return "cannot open";
    const auto hash = fileSha256(*file);
    return hash ? *hash : "none: " + std::string(hash.reason);
}

TEST(FileHash, Sha256OfWholeFilesAcrossBlockBoundaries)
{
    test::TempFolder folder;
    // A pattern that does not repeat with the block size, many blocks and a few bytes long;
    // its digest was taken with another implementation.
    std::string pattern((std::size_t{2} << 20) + 5, '\0');
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    const struct {
        const char* name;
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"a million a", std::string(1'000'000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"pattern", pattern, "5ca22091c169cdd8b756e50741732fd4034abb39e39574edc00eb8187f4384b7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hashOfFile(folder.write(std::string(c.name) + ".dll", c.bytes)), c.digest);
    }
#ifndef _WIN32 // no FIFOs in a Windows folder
    const std::string fifo = folder.path() + "/pipe.dll";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(hashOfFile(fifo), "none: not a regular file"); // and does not block
#endif
}

// A file changed between two of the hash's reads: rewritten in place with other bytes of the
// same length, grown, cut short. Its time is set back first, so that the change shows
// however coarse the file system's clock.
TEST(FileHash, AFileChangedWhileItIsReadHasNoHash)
{
    test::TempFolder folder;
    const std::string original(2 * hashBlockSize + 100, 'a');
    const auto at = [](const std::string& path, std::ios::openmode mode, std::streamoff offset,
                       const std::string& bytes) {
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out | mode);
        out.seekp(offset);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"rewritten", [&](const std::string& p) { at(p, {}, 0, std::string(original.size(), 'b')); }},
        {"grown", [&](const std::string& p) { at(p, std::ios::ate, 0, "more"); }},
        {"cut short", [&](const std::string& p) { std::filesystem::resize_file(p, hashBlockSize / 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write(std::string(c.name) + ".dll", original);
        std::filesystem::last_write_time(path,
                                         std::filesystem::last_write_time(path) - std::chrono::hours(1));
        int err = 0;
        const auto file = fs::ModuleFile::open(path, err);
        ASSERT_TRUE(file);
        bool changed = false;
        const auto hash = fileSha256(*file, [&] {
            if (!changed)
                c.change(path);
            changed = true;
        });
        EXPECT_FALSE(hash);
        EXPECT_EQ(hash.reason, "The file changed while it was read");
    }
    // Unchanged, the same file hashes, reads and all.
    const std::string path = folder.write("kept.dll", original);
    int err = 0;
    const auto file = fs::ModuleFile::open(path, err);
    ASSERT_TRUE(file);
    int reads = 0;
    const auto hash = fileSha256(*file, [&] { ++reads; });
    EXPECT_TRUE(hash);
    EXPECT_EQ(reads, 3);
}

} // namespace
} // namespace tandrel
