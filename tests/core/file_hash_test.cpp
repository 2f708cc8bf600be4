#include "core/file_hash.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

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
    // A pattern that does not repeat with the block size, two blocks and a few bytes long;
    // its digest was taken with another implementation.
    std::string pattern(2 * hashBlockSize + 5, '\0');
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

} // namespace
} // namespace tandrel
