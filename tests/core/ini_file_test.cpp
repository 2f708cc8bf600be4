/*
 * Checks how settings are read from and written to an INI file, mostly by laying down exact bytes
 * in a fresh temporary folder, making a call and comparing the bytes or values that result. Reads
 * fall back to the caller's default, while readKeys gives an empty optional for a key that is not
 * there. Writes change or add the lines of their keys and leave the rest of the file as it was.
 * Later tests build on that: single writes are the measure for a batch, and two threads writing at
 * once must lose nothing. A failed write is expected as an Error that names the full path.
 */
#include "core/error.h"
#include "core/fs.h"
#include "core/ini_file.h"
#include "support/expect_error.h"
#include "support/in_child.h"
#include "support/sanitizers.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <process.h>
#else
#include <sys/resource.h>
#include <sys/wait.h>
#endif

namespace tandrel {
namespace {

TEST(IniFile, IntegerTextConvertsOnlyInItsTwoForms)
{
    // No valid text in the table converts to this number, so a refused text cannot be mistaken for
    // a converted one.
    const int fallback = 4711;
    struct Case {
        const char* text;
        int expected;
    };
    // Decimal text may have leading blanks and a sign and must fit an int. Hex text after "$" or
    // "0x" is taken as a 32-bit pattern, so $80000000 is INT_MIN and $FFFFFFFF is -1. Leading
    // zeros do not count towards the width, but $100000000 needs 33 bits and falls back. Anything
    // left over after the number, even a blank, refuses the whole text.
    const Case cases[] = {
        {"0", 0},
        {"204", 204},
        {"+12", 12},
        {"-3000", -3000},
        {"  560", 560},
        {"\t7", 7},
        {"0000000000012", 12},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", fallback},
        {"-2147483649", fallback},
        {"99999999999999999999", fallback},
        {"$10", 16},
        {"$ff", 255},
        {"$7FFFFFFF", INT_MAX},
        {"$80000000", INT_MIN},
        {"$FFFFFFFF", -1},
        {"$000000001F", 31},
        {"$100000000", fallback},
        {"0x300", 768},
        {"0X1f", 31},
        {"0x0", 0},
        {"0x", fallback},
        {"0xg", fallback},
        {" 0x10", fallback}, // the 0x form is recognised only at the very start
        {"-$10", fallback},
        {"+$10", fallback},
        {"$-1", fallback},
        {"12abc", fallback},
        {"12 ", fallback},
        {"1 2", fallback},
        {"1.5", fallback},
        {"", fallback},
        {"   ", fallback},
        {"+", fallback},
        {"-", fallback},
        {"$", fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniFile::toInteger(c.text, fallback), c.expected) << '"' << c.text << '"';
}

TEST(IniFile, ReadsValuesTrimmedAndNamesInAnyCase)
{
    test::TempFolder temp;
    // The first header has blanks inside its brackets, another case and text behind it, and must
    // still be found as "Window". The real "Left=5" sits in a second section of that name, where a
    // lookup must not reach it.
    const IniFile ini(temp.write("t.INI",
                                 "Top=1\n"
                                 "; Left=9\n"
                                 "[ window ] trailing text\n"
                                 "  TOP =  -3000 \t\n"
                                 "Width=0x300\n"
                                 "Height=\n"
                                 "Left\n"
                                 "[History]\r\n"
                                 "0=/usr/lib/a b \r\n"
                                 "1=/x=y\r\n"
                                 "2=\"/quoted\"\r\n"
                                 "[Window]\n"
                                 "Left=5\n"));
    EXPECT_EQ(ini.readInteger("Window", "Top", 0), -3000);
    EXPECT_EQ(ini.readInteger("WINDOW", "width", 560), 768);
    // An empty value is a key that exists: as text it is read as "", but as a number it cannot be
    // converted and gives the default.
    EXPECT_EQ(ini.readInteger("Window", "Height", 204), 204);
    EXPECT_EQ(ini.readString("Window", "Height", "none"), "");
    // Neither a comment, a line without "=" nor a second section of the name holds a key.
    EXPECT_EQ(ini.readInteger("Window", "Left", -1), -1);
    // Trimming also takes the CR of the CR LF line end, while the blank inside the value stays.
    EXPECT_EQ(ini.readString("History", "0", ""), "/usr/lib/a b");
    // Only the first "=" divides key from value. Quotes, in the next check, are ordinary
    // characters and are not stripped.
    EXPECT_EQ(ini.readString("History", "1", ""), "/x=y");
    EXPECT_EQ(ini.readString("History", "2", ""), "\"/quoted\"");
    EXPECT_EQ(ini.readString("History", "3", "def"), "def");
    EXPECT_EQ(ini.readString("Other", "0", "def"), "def");

    // A missing file is no error for a read; it acts like a file without keys.
    const IniFile missing(temp.path() + "/none.INI");
    EXPECT_EQ(missing.readInteger("Window", "Width", 560), 560);
    EXPECT_EQ(missing.readString("History", "0", ""), "");
}

TEST(IniFile, LongValuesAreCutTo1023Characters)
{
    test::TempFolder temp;
    IniFile ini(temp.path() + "/t.INI");
    // One slash and 1999 letters make 2000 characters. The file receives all of them, so the cut
    // happens when the value is read, not when it is written.
    const std::string value = "/" + std::string(1999, 'd');
    ini.writeString("History", "0", value);
    EXPECT_EQ(temp.read("t.INI"), "[History]\n0=" + value + "\n");
    EXPECT_EQ(ini.readString("History", "0", ""), value.substr(0, 1023));
    // A value of exactly 1023 characters comes back whole: the limit itself is still allowed.
    ini.writeString("History", "1", value.substr(0, 1023));
    EXPECT_EQ(ini.readString("History", "1", ""), value.substr(0, 1023));
}

TEST(IniFile, WritesChangeOnlyTheirKeysLine)
{
    struct Case {
        const char* name;
        std::optional<std::string> before; // nothing: no file
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    // A replaced line keeps the file's spelling of the key but loses the blanks around it and its
    // "=", so "  Top = 1 " becomes "Top=-7". A new key goes right after the last key of its
    // section, before any blank lines or notes that follow, or directly under the header when
    // there is no key. Where names repeat, the first section and the first key are the ones used,
    // which matches what a read finds.
    const Case cases[] = {
        {"missing file", std::nullopt, "Window", "Top", "5", "[Window]\nTop=5\n"},
        {"empty file", "", "Window", "Top", "5", "[Window]\nTop=5\n"},
        {"key replaced, the rest untouched",
         "; settings\n\n[Window]\n  Top = 1 \nLeft=2\nUnknown = x\n\n[Other]\nLeft=3\n", "Window", "Top",
         "-7", "; settings\n\n[Window]\nTop=-7\nLeft=2\nUnknown = x\n\n[Other]\nLeft=3\n"},
        {"names in another case keep their spelling", "[window]\ntop=1\n", "Window", "Top", "9",
         "[window]\ntop=9\n"},
        {"new key after the section's last key", "[Window]\nTop=1\n\n; note\n[History]\n0=/a\n", "Window",
         "Left", "3", "[Window]\nTop=1\nLeft=3\n\n; note\n[History]\n0=/a\n"},
        {"new key in a section without keys", "[History]\n;0=/old\n", "History", "0", "/new",
         "[History]\n0=/new\n;0=/old\n"},
        {"new section at the end", "[Window]\nTop=1\n", "History", "0", "/usr/lib",
         "[Window]\nTop=1\n[History]\n0=/usr/lib\n"},
        {"last line without a line end, new key", "[Window]\nTop=1", "Window", "Left", "2",
         "[Window]\nTop=1\nLeft=2\n"},
        {"last line without a line end, new section", "[Window]\nTop=1", "History", "0", "/a",
         "[Window]\nTop=1\n[History]\n0=/a\n"},
        {"last line without a line end, key replaced", "[Window]\nTop=1", "Window", "Top", "2",
         "[Window]\nTop=2"},
        {"a key before every section belongs to none", "Top=1\n[Window]\n", "Window", "Top", "4",
         "Top=1\n[Window]\nTop=4\n"},
        {"the first of two equal keys", "[Window]\nTop=1\nTOP=2\n", "Window", "Top", "3",
         "[Window]\nTop=3\nTOP=2\n"},
        {"the first of two equal sections", "[Window]\nTop=1\n[Other]\n[Window]\nLeft=2\n", "Window", "Left",
         "5", "[Window]\nTop=1\nLeft=5\n[Other]\n[Window]\nLeft=2\n"},
        {"CR LF kept on rewritten and added lines", "[Window]\r\nTop=1\r\n\r\n[History]\r\n0=/a\r\n",
         "History", "1", "/b", "[Window]\r\nTop=1\r\n\r\n[History]\r\n0=/a\r\n1=/b\r\n"},
        {"CR LF key replaced", "[Window]\r\nTop = 1\r\nLeft=2\r\n", "Window", "Top", "2",
         "[Window]\r\nTop=2\r\nLeft=2\r\n"},
        {"CR LF new section", "[Window]\r\nTop=1", "History", "Last", "0",
         "[Window]\r\nTop=1\r\n[History]\r\nLast=0\r\n"},
        // A CR as the file's last byte ends its line, and an LF completes it.
        {"unterminated header ended by a lone CR", "[Window\r", "Window", "Top", "7", "[Window\r\nTop=7\n"},
        {"key ended by a lone CR, new key", "[Window]\nTop=1\r", "Window", "Left", "2",
         "[Window]\nTop=1\r\nLeft=2\n"},
        {"key ended by a lone CR, replaced", "[Window]\nTop=1\r", "Window", "Top", "2", "[Window]\nTop=2\r"},
        {"a lone CR, new section", "[Other]\r", "Window", "Top", "3", "[Other]\r\n[Window]\nTop=3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder temp;
        const std::string path = temp.path() + "/tandrel.INI";
        // Without a value no file is made, whereas an empty string makes a file of zero bytes.
        // Both starting points are in the table and must end in the same text.
        if (c.before)
            temp.write("tandrel.INI", *c.before);
        IniFile ini(path);
        ini.writeString(c.section, c.key, c.value);
        EXPECT_EQ(temp.read("tandrel.INI"), c.after);
        // No case writes "?", so getting it back would mean that the written key was not found.
        EXPECT_EQ(ini.readString(c.section, c.key, "?"), c.value);
    }
}

// A settings file that is no regular file reads as absent at once and is never written over.
TEST(IniFile, OnlyARegularFileIsReadOrWritten)
{
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs and /dev are POSIX files";
#else
    test::TempFolder temp;
    const std::string fifo = temp.path() + "/fifo.INI";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = temp.path() + "/zero.INI";
    // Reading /dev/zero would not come to an end, so the kind of file has to be settled before its
    // contents are read.
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::string folder = temp.path() + "/folder.INI";
    std::filesystem::create_directory(folder);
    // Opening for both reading and writing keeps a write end of the FIFO open. A reader that took
    // it for a normal file would then wait for data instead of meeting the end of the file. This
    // must stand before the loop and last until it is done.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK); // one that never writes
    for (const std::string& path : {fifo, zero, folder}) {
        SCOPED_TRACE(path);
        IniFile ini(path);
        EXPECT_EQ(ini.readInteger("Window", "Top", -1), -1);
        EXPECT_ERROR_MSG(ini.writeInteger("Window", "Top", 2), Error, "Unable to write to " + path);
    }
    ::close(writer);
    // Putting a new file in place of the path would have left a regular file here, so the kind of
    // each path is checked as well as the error.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(std::filesystem::read_symlink(zero), "/dev/zero");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
#endif
}

// Reading and writing cost a few blocks of memory whatever the file holds: many lines, or
// one line far longer than any value.
TEST(IniFile, MemoryStaysBoundedOnAHugeFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "no memory limit for a child process on Windows";
#else
    if (test::underShadowMemorySanitizer)
        GTEST_SKIP() << "the sanitizer's own memory counts against the limit";
    test::TempFolder temp;
    // Sixteen MiB of empty lines come first, then the section. The last key, "x=", is left open so
    // that the bytes added next become its value.
    const std::string path = temp.write("big.INI", std::string(16 << 20, '\n') + "[Window]\nTop=5\nx=");
    // Growing the file fills it with zero bytes, which gives "x" a value of 96 MiB without
    // building that text in memory.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) + (std::uintmax_t{96} << 20));
    // The work runs in a child process because the lowered limit would otherwise stay in force for
    // the tests that follow. The results come back as one string.
    EXPECT_EQ(test::inChild([&] {
                  // 32 MiB is far below the 112 MiB of the file and also below its one long line,
                  // so neither can be held in memory whole.
                  const rlimit limit{32u << 20, 32u << 20};
                  ::setrlimit(RLIMIT_DATA, &limit);
                  IniFile ini(path);
                  const int before = ini.readInteger("Window", "Top", -1);
                  // "Top=6" is as long as "Top=5", so this rewrite leaves the size of the file
                  // alone and the sum at the end has to account only for the added line.
                  ini.writeInteger("Window", "Top", 6);
                  // The new key follows "x", the last key of the section, whose line has no end. A
                  // line end is added first, which makes 1 + 6 + 1 = 8 bytes. The 17 in the sum is
                  // the header, "Top=5" with its line end and "x=": 9 + 6 + 2.
                  ini.writeInteger("Window", "Left", 7);
                  return std::to_string(before) + " " + std::to_string(ini.readInteger("Window", "Top", -1))
                      + " " + std::to_string(ini.readInteger("Window", "Left", -1));
              }),
              "5 6 7");
    // "\nLeft=7\n" after the long last key, every other byte kept.
    EXPECT_EQ(std::filesystem::file_size(path),
              (std::uintmax_t{16} << 20) + 17 + (std::uintmax_t{96} << 20) + 8);
#endif
}

TEST(IniFile, EveryCallGoesToTheFile)
{
    test::TempFolder temp;
    const std::string path = temp.path() + "/t.INI";
    // Two objects share one path, so a copy of the contents kept in either would soon be out of
    // date. The third write, made through the first object, must keep the "Left" that the second
    // one wrote.
    IniFile first(path);
    IniFile second(path);
    first.writeInteger("Window", "Top", -5);
    second.writeInteger("Window", "Left", 2147483647);
    first.writeInteger("History", "Last", 3);
    EXPECT_EQ(temp.read("t.INI"), "[Window]\nTop=-5\nLeft=2147483647\n[History]\nLast=3\n");
    EXPECT_EQ(second.readInteger("Window", "Top", 0), -5);
    // The file is replaced behind both objects, and the next read has to see the new value.
    temp.write("t.INI", "[Window]\nTop=8\n");
    EXPECT_EQ(first.readInteger("Window", "Top", 0), 8);
}

TEST(IniFile, FailedWritesNameTheFullPathAndKeepTheFile)
{
    test::TempFolder temp;
    const std::string readOnly = temp.write("ro.INI", "[Window]\nTop=1\n");
    // Write permission is taken from owner, group and others alike, so the file counts as
    // read-only whoever runs the test.
    std::filesystem::permissions(readOnly,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write
                                     | std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    // Root passes every permission check; the write must fail all the same.
    IniFile ini(readOnly);
    EXPECT_ERROR_MSG(ini.writeInteger("Window", "Top", 2), Error, "Unable to write to " + readOnly)
        << "a read-only file was written";
    EXPECT_EQ(temp.read("ro.INI"), "[Window]\nTop=1\n");

    // The process number makes it unlikely that such a folder exists in the current folder, where
    // this relative path leads.
    const std::string relative = "no-such-folder-" + std::to_string(::getpid()) + "/tandrel.INI";
    IniFile nowhere(relative);
    // The path is given relative but reported in full, and the error below has to carry that full
    // form.
    EXPECT_EQ(nowhere.path(), fs::normalFolder(fs::currentFolder() + "/" + relative));
    EXPECT_ERROR_MSG(nowhere.writeString("History", "0", "/usr"), Error,
                     "Unable to write to " + nowhere.path())
        << "a file was written into a missing folder";
    // A write does not create the missing folder for its file.
    EXPECT_FALSE(std::filesystem::exists(nowhere.path()));
    // Nothing but the settings file is left behind in its folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(IniFile, ALinkedSettingsFileStaysALink)
{
#ifdef _WIN32
    GTEST_SKIP() << "a symbolic link needs a privilege on Windows";
#endif
    test::TempFolder temp;
    const std::string target = temp.write("real/tandrel.INI", "[Window]\nTop=1\n");
    const std::string link = temp.path() + "/tandrel.INI";
    // The link's text is relative and is resolved from the folder of the link, not from the
    // current folder of the process.
    std::filesystem::create_symlink("real/tandrel.INI", link);
    IniFile ini(link);
    // Renaming a finished file over the link's own path would turn the link into a regular file
    // and leave the target at its old value, so the write has to reach the target.
    ini.writeInteger("Window", "Top", 2);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(temp.read("real/tandrel.INI"), "[Window]\nTop=2\n");
}

} // namespace
} // namespace tandrel

namespace tandrel {
namespace {

// A batch gives the file one rewrite holding what the same keys written one by one give.
TEST(IniFile, ABatchWritesWhatSingleWritesWouldInOneRewrite)
{
    // The order is mixed on purpose. "history" must land in the section that "History" opened or
    // found, and the last entry returns to it after "Other". No key occurs twice, so each value
    // can be read back at the end.
    const std::vector<IniValue> batch = {
        {"Window", "Top", "5"}, {"Window", "Left", "6"}, {"History", "0", "/a"},
        {"history", "1", "/b"}, {"Other", "x", "y"},     {"History", "Last", "1"},
    };
    // The starting files cover a missing and an empty one, notes and blank lines, CR LF with an
    // open last line, a lone CR, and a repeated section. In the last of these "x" goes into the
    // first "[Other]", and the old x=1 in the second stays.
    const std::optional<std::string> befores[] = {
        std::nullopt,
        "",
        "; note\n[Window]\nTop=1\n\n[History]\n0=/old\n2=/kept\n",
        "[History]\r\nLast=0\r\n[Window]\r\nLeft = 3",
        "[Window]\nTop=1\r",
        "[Other]\n[History]\n[Other]\nx=1\n",
    };
    for (const auto& before : befores) {
        SCOPED_TRACE(before.value_or("(no file)"));
        test::TempFolder temp;
        if (before) {
            temp.write("one.INI", *before);
            temp.write("batch.INI", *before);
        }
        IniFile one(temp.path() + "/one.INI");
        for (const IniValue& v : batch)
            one.writeString(v.section, v.key, v.value);
        IniFile many(temp.path() + "/batch.INI");
        many.writeStrings(batch);
        // The expected text is not spelled out here: the file written key by key is the measure,
        // and its exact bytes are covered by the table of single writes above.
        EXPECT_EQ(temp.read("batch.INI"), temp.read("one.INI"));
        std::vector<IniKey> keys;
        for (const IniValue& v : batch)
            keys.push_back({v.section, v.key});
        // This key is in neither the batch nor the starting files. Results come in the order of
        // the keys asked for, so its answer must be the last one.
        keys.push_back({"Window", "Missing"});
        const auto values = many.readKeys(keys);
        for (std::size_t i = 0; i < batch.size(); ++i)
            EXPECT_EQ(values[i], batch[i].value);
        EXPECT_EQ(values.back(), std::nullopt);
    }
}

// Missing and no regular file hold no keys; a file that is there but cannot be opened is an error.
TEST(IniFile, ReadingKeysTellsAFileThatCannotBeReadFromOneThatIsMissing)
{
    test::TempFolder temp;
    const IniKey keys[] = {{"Window", "Top"}};
    EXPECT_EQ(IniFile(temp.path() + "/none.INI").readKeys(keys)[0], std::nullopt);
    // Here the folder is missing too, which still counts as a missing file and not as one that
    // cannot be read.
    EXPECT_EQ(IniFile(temp.path() + "/none/t.INI").readKeys(keys)[0], std::nullopt);
    std::filesystem::create_directory(temp.path() + "/folder.INI");
    EXPECT_EQ(IniFile(temp.path() + "/folder.INI").readKeys(keys)[0], std::nullopt);
#ifndef _WIN32
    // A loop of links fails to open whatever the permissions, root's included.
    const std::string loop = temp.path() + "/loop.INI";
    // The link names itself, so following it ends in an error instead of a missing file. Reading
    // and writing report that with their own messages.
    std::filesystem::create_symlink("loop.INI", loop);
    EXPECT_ERROR_MSG(IniFile(loop).readKeys(keys), Error, "Unable to read " + loop);
    EXPECT_ERROR_MSG(IniFile(loop).writeString("Window", "Top", "1"), Error, "Unable to write to " + loop);
#endif
}

// Two copies closing at once: the later waits for the earlier's write and both land whole.
TEST(IniFile, WritersAtTheSameMomentWaitForEachOther)
{
    test::TempFolder temp;
    const std::string path = temp.write("t.INI", "[Window]\nTop=0\n");
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> ready{0};
        std::array<std::string, 2> failures;
        std::array<std::thread, 2> writers;
        // The index is captured by value because the loop goes on changing it while the thread
        // runs. The rest is captured by reference, which is sound because both threads are joined
        // before those variables end.
        for (std::size_t w = 0; w < 2; ++w)
            writers[w] = std::thread([&, w] {
                // Both threads write the same "Top", and each also writes a section of its own. If
                // one started from contents read before the other's write, the other's section
                // would keep its old round or be missing.
                const std::vector<IniValue> values = {
                    {"Window", "Top", std::to_string(w)},
                    {"Copy" + std::to_string(w), "Round", std::to_string(round)}};
                IniFile ini(path);
                ++ready;
                // Each thread spins until the other has arrived too, so that the two writes start
                // as close together as possible.
                while (ready < 2) {
                }
                // An exception leaving a thread's function would end the whole program. It is
                // caught here and kept as text, each thread using its own slot, so no lock is
                // needed.
                try {
                    ini.writeStrings(values);
                } catch (const Error& e) {
                    failures[w] = e.what();
                }
            });
        for (auto& t : writers)
            t.join();
        EXPECT_EQ(failures, (std::array<std::string, 2>{})) << "round " << round;
        const IniKey keys[] = {{"Window", "Top"}, {"Copy0", "Round"}, {"Copy1", "Round"}};
        const auto values = IniFile(path).readKeys(keys);
        // Either thread may come last, so both values are right for the shared key.
        EXPECT_TRUE(values[0] == "0" || values[0] == "1");
        // The file is kept between rounds, so an old number shows a lost write: in round 7 a "6"
        // would mean that this round's write did not last.
        EXPECT_EQ(values[1], std::to_string(round)) << "a copy's write was lost";
        EXPECT_EQ(values[2], std::to_string(round)) << "a copy's write was lost";
    }
}

} // namespace
} // namespace tandrel
