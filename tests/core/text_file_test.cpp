/*
 * Drives TextFileReader and TextFileWriter against real files in temporary folders, checking how
 * bytes become lines, which code and message a failure carries, and what a save leaves on disk.
 * Steps that change the user id or set a resource limit run in test::inChild, because they would
 * otherwise affect the rest of the test process; the child hands back text that the parent
 * compares. Writer tests look at the target before and after commit, and at the folder's names, so
 * that a leftover temporary file shows up as a failure. Where the platforms differ, each has its
 * own branch or the test is skipped.
 */
#include "core/error.h"
#include "core/fs.h"
#include "core/text_file.h"
#include "support/expect_error.h"
#include "support/in_child.h"
#include "support/sanitizers.h"
#include "support/shut_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tandrel {
namespace {

// Reads until atEnd, so a file without lines gives an empty vector. The checks after the loop run
// for each caller, which makes every use a test of the end state too.
std::vector<std::string> readAllLines(const std::string& path)
{
    TextFileReader reader(path);
    std::vector<std::string> lines;
    while (!reader.atEnd())
        lines.push_back(reader.readLine());
    // Reading at the end is no error and yields an empty line, again and again.
    EXPECT_EQ(reader.readLine(), "");
    // The extra read must not move the reader out of its end state.
    EXPECT_TRUE(reader.atEnd());
    return lines;
}

// Sorted so that callers can compare with an exact list whatever order the folder is listed in.
std::vector<std::string> folderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::listFolder(folder))
        names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

#ifdef _WIN32
// The system's own codes: a sharing violation, a missing path.
constexpr int heldByAnother = ERROR_SHARING_VIOLATION;
// The message spells out the number of the code above, so the two constants must change together.
constexpr const char* heldByAnotherText = "I/O error 32";
constexpr int missingFolder = ERROR_PATH_NOT_FOUND;
#else
constexpr int heldByAnother = EAGAIN;
// Holds where EAGAIN is 11, as on Linux.
constexpr const char* heldByAnotherText = "I/O error 11";
constexpr int missingFolder = ENOENT;

// EXPECT_IO_ERROR's check, made in a forked child and handed to the parent as text:
// empty when it held.
std::string ioErrorIn(const std::function<void()>& statement, int code, const std::string& message)
{
    // A failed expectation inside a forked child is recorded only in the child's copy of the test
    // state. Turning the result into text lets the parent report it.
    const auto result =
        test::throwsError<IoError>(statement, "the child's statement", "IoError", message, code);
    return result ? std::string() : result.message();
}

// Serves as both user id and group id when a child gives up root.
constexpr uid_t nobody = 65534;
#endif

// Removes the three write bits and leaves the others, so a test can still read the file back
// afterwards.
void makeReadOnly(const std::string& path)
{
    using std::filesystem::perms;
    std::filesystem::permissions(path, perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
}

TEST(TextFileReader, SplitsLinesAtCrAndStopsAtCtrlZ)
{
    const std::string block(1 << 18, 'b'); // the reader's block size
    const std::string longLine(10000, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // The block cases depend on exact lengths. block.substr(1) is 262,143 bytes, so CR is the last
    // byte of the first block and LF the first of the second. block.substr(2) plus CR LF fills
    // 262,144 bytes, which puts Ctrl+Z at the start of the next block. The case with a leading NUL
    // passes its length, 9, because a plain C string would end at once. A literal is split after
    // \x1a where an "a" follows, since a hex escape takes in all hex digits after it.
    const Case cases[] = {
        {"empty file", "", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"CR alone", "a\rb\r", {"a", "b"}},
        {"LF alone stays in the line", "a\nb\n", {"a\nb\n"}},
        {"CR CR LF gives an empty line", "a\r\r\nb", {"a", "", "b"}},
        {"LF CR", "a\n\rb", {"a\n", "b"}},
        {"no final line end", "a\r\nlast", {"a", "last"}},
        {"a lone line end", "\r\n", {""}},
        {"Ctrl+Z mid-line", "one\r\ntw\x1ao\r\nthree\r\n", {"one", "tw"}},
        {"Ctrl+Z at a line's start",
         "one\r\n\x1a"
         "two\r\n",
         {"one"}},
        {"Ctrl+Z first",
         "\x1a"
         "a\r\n",
         {}},
        {"bytes kept as they are", std::string("\0\xff\t ,1 \r\n", 9), {std::string("\0\xff\t ,1 ", 7)}},
        {"a 10,000-character line", longLine + "\r\n" + "z", {longLine, "z"}},
        {"CR LF split across blocks", block.substr(1) + "\r\n" + "next", {block.substr(1), "next"}},
        {"a line over three blocks", block + block + block + "\r\x1a", {block + block + block}},
        {"Ctrl+Z first in a block", block.substr(2) + "\r\n" + "\x1a", {block.substr(2)}},
    };
    test::TempFolder temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readAllLines(temp.write("list.csv", c.bytes)), c.lines);
    }
}

TEST(TextFileReader, ReadsAHugeLineWhole)
{
    test::TempFolder temp;
    // 20 MiB is 80 blocks of 262,144 bytes, so the line has to be put together across many reads.
    std::string big(20 << 20, 'v');
    // A lone LF early in the line must be kept as data, not end the line.
    big[12345] = '\n';
    const std::string path = temp.write("big.csv", big + "\r\nend");
    TextFileReader reader(path);
    EXPECT_EQ(reader.readLine(), big);
    EXPECT_EQ(reader.readLine(), "end");
    EXPECT_TRUE(reader.atEnd());
}

TEST(TextFileReader, FailuresCarryTheUsersMessages)
{
    test::TempFolder temp;
    const std::string file = temp.write("list.csv", "a\r\n");
    // Constructs a reader and reads nothing, so the errors below have to come from opening.
    auto open = [](const std::string& path) { TextFileReader reader(path); };

    // Code 2 is "file not found" on both platforms, so one check serves both.
    EXPECT_IO_ERROR(open(temp.path() + "/none.csv"), 2, "File not found");
    // On POSIX a missing folder gives the same ENOENT as a missing file, yet the message differs,
    // so the code alone cannot choose the text.
    EXPECT_IO_ERROR(open(temp.path() + "/none/list.csv"), missingFolder, "Invalid filename");
    EXPECT_NO_THROW(open(file));
#ifdef _WIN32
    EXPECT_IO_ERROR(open(file + "/list.csv"), ERROR_PATH_NOT_FOUND, "Invalid filename");
    EXPECT_IO_ERROR(open(temp.path()), folderErrorCode, "Is a folder, not a file");
    EXPECT_IO_ERROR(open("NUL"), ERROR_INVALID_PARAMETER, "Is a device, not a file");
#else
    // Here the path runs through a regular file as if it were a folder.
    EXPECT_IO_ERROR(open(file + "/list.csv"), ENOTDIR, "Invalid filename");
    EXPECT_IO_ERROR(open(temp.path()), EISDIR, "Is a folder, not a file");
    const std::string locked = temp.write("locked.csv", "a\r\n");
    ::chmod(locked.c_str(), 0);

    // Root reads any file, so the permission check runs under another identity.
    ::chmod(temp.path().c_str(), 0755);
    // Dropping root cannot be undone, so it happens in the child. The 0755 on the temporary folder
    // lets the other user reach the file, which leaves the file's own mode 0 as the cause of the
    // refusal.
    EXPECT_EQ(test::inChild([&] {
                  if (::geteuid() == 0 && ::setuid(nobody) != 0)
                      return std::string("no setuid");
                  return ioErrorIn([&] { open(locked); }, EACCES, "File access denied");
              }),
              "");

    EXPECT_EQ(test::inChild([&] {
                  // dup returns the lowest free descriptor. If that is 5, then 0 to 4 are in use,
                  // and a limit of 5 leaves none for the open that follows.
                  const int probe = ::dup(0);
                  ::close(probe);
                  const rlimit limit{static_cast<rlim_t>(probe), static_cast<rlim_t>(probe)};
                  ::setrlimit(RLIMIT_NOFILE, &limit);
                  return ioErrorIn([&] { open(file); }, EMFILE, "Too many open files");
              }),
              "");
#endif
}

// Nothing but a regular file is read, and no kind of file can make the open or a
// read wait: a FIFO with or without a writer, a device that never ends, a socket.
TEST(TextFileReader, OnlyARegularFileIsReadAndNothingBlocks)
{
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs, sockets and /dev are POSIX files";
#else
    test::TempFolder temp;
    const std::string fifo = temp.path() + "/fifo.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The link has an ordinary name but leads to endless NUL bytes with no line end, so the check
    // must look at what the path resolves to.
    const std::string zeroLink = temp.path() + "/zero.csv";
    ASSERT_EQ(::symlink("/dev/zero", zeroLink.c_str()), 0);
    const std::string socketPath = temp.path() + "/socket.csv";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds; the zeroed struct then supplies the
    // closing NUL.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    // bind is what creates the socket file at that path.
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Reads a line as well as opening, so a wait in either step would show up here.
    auto open = [](const std::string& path) {
        TextFileReader reader(path);
        reader.readLine();
    };

    // With no writer, a plain blocking open for reading would wait here.
    EXPECT_IO_ERROR(open(fifo), EINVAL, "Is a FIFO, not a file");
    {
        // A writer that never writes.
        const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        // With a writer present a plain open returns at once and the read would wait instead, so
        // this covers the other place to hang.
        EXPECT_IO_ERROR(open(fifo), EINVAL, "Is a FIFO, not a file");
        ::close(writer);
    }
    EXPECT_IO_ERROR(open(zeroLink), EINVAL, "Is a device, not a file");
    EXPECT_IO_ERROR(open("/dev/null"), EINVAL, "Is a device, not a file");
    EXPECT_IO_ERROR(open(socketPath), EINVAL, "Is a socket, not a file");
    ::close(sock);
    // A file of the kernel's that waits for data: as root it opens, and must not hang.
    if (::access("/proc/kmsg", R_OK) == 0) {
        // Checks the error type alone, not its code or message.
        EXPECT_THROW(open("/proc/kmsg"), IoError);
    }
#endif
}

// A list shortened, lengthened or rewritten while it is read would give a partial
// comparison: each is an error instead.
TEST(TextFileReader, AChangeWhileReadingIsAnError)
{
#ifdef _WIN32
    GTEST_SKIP() << "a reader's sharing keeps every writer out on Windows";
#else
    test::TempFolder temp;
    const std::string block(1 << 18, 'x');
    // The body is 3 + 3 * 262,146 = 786,441 bytes, about three blocks, so most of it is still
    // unread after the first short line.
    const std::string body = "d\r\n" + block + "\r\n" + block + "\r\n" + block + "\r\n";
    const std::string path = temp.write("list.csv", body);
    // Makes the change between the first line and the rest. The explicit close belongs to the
    // check, since a change may be noticed only there and has to reach the caller as an exception.
    const auto readAfter = [&](const std::function<void()>& change) {
        TextFileReader reader(path);
        reader.readLine();
        change();
        while (!reader.atEnd())
            reader.readLine();
        reader.close();
    };
    const std::string changed = "The file changed while it was read";
    // Cuts the file to 524,288 bytes, beyond the first block, so the loss lies in a part not read
    // yet.
    EXPECT_IO_ERROR(readAfter([&] { ::truncate(path.c_str(), 1 << 19); }), EIO, changed);
    // Puts the full body back, because the previous change altered the file on disk.
    temp.write("list.csv", body);
    EXPECT_IO_ERROR(readAfter([&] { std::ofstream(path, std::ios::app) << "more.dll,1\r\n"; }), EIO, changed);
    temp.write("list.csv", body);
    // Size and bytes stay the same and only the modification time moves, with the access time left
    // out by UTIME_OMIT. The time by itself must count as a change.
    EXPECT_IO_ERROR(readAfter([&] {
                        const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
                        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
                    }),
                    EIO, changed);
    temp.write("list.csv", body);
    // The control case: the same steps without a change must pass.
    EXPECT_NO_THROW(readAfter([] {}));
    // Stopped by a Ctrl+Z, the reader still sees the change when it closes.
    temp.write("list.csv",
               "d\r\na,1\r\n\x1a"
               "tail");
    // The file is 13 bytes and reading ends at the Ctrl+Z at offset 8, so no later read would meet
    // the cut to 3 bytes.
    EXPECT_IO_ERROR(readAfter([&] { ::truncate(path.c_str(), 3); }), EIO, changed);
#endif
}

// However long a line, a bounded read holds only what it keeps.
TEST(TextFileReader, ABoundedReadKeepsMemoryBounded)
{
    if (test::underShadowMemorySanitizer)
        GTEST_SKIP() << "the sanitizer's own memory counts against the limit";
#ifdef _WIN32
    GTEST_SKIP() << "no memory limit for a child process on Windows";
#else
    test::TempFolder temp;
    const std::string path = temp.path() + "/long.csv";
    {
        std::ofstream(path, std::ios::binary) << "a,b";
    }
    // Sparse: 256 MiB of NUL bytes after "a,b", one line.
    ASSERT_EQ(::truncate(path.c_str(), std::int64_t{1} << 28), 0);
    // Appends after the sparse part, which ends the long line and adds a second one to read.
    std::ofstream(path, std::ios::binary | std::ios::app) << "\r\nz,c";
    EXPECT_EQ(test::inChild([&] {
                  // 64 MiB is a quarter of the line's 256 MiB, so a reader that stored the whole
                  // line would run out of memory.
                  const rlimit limit{64u << 20, 64u << 20};
                  ::setrlimit(RLIMIT_DATA, &limit);
                  TextFileReader reader(path);
                  std::string line;
                  // Keeps the first 10 bytes of the line; the result describes what was left out.
                  const DroppedPart dropped = reader.readLine(line, 10);
                  // The kept part is "a,b" and seven NULs, so its size is 10 and the dropped count
                  // is 268,435,456 - 10 = 268,435,446. The only comma was kept, so "comma" must
                  // not appear.
                  std::string out = line.substr(0, 3) + " " + std::to_string(line.size()) + " "
                      + std::to_string(dropped.bytes) + (dropped.hasComma ? " comma " : " ");
                  // Getting "z,c" proves that the first call went past the whole long line, not
                  // just the part it kept.
                  reader.readLine(line, 10);
                  return out + line;
              }),
              "a,b 10 " + std::to_string((std::uint64_t{1} << 28) - 10) + " z,c");
#endif
}

TEST(TextFileSharing, AWriterHoldsTheFileAgainstReaders)
{
    test::TempFolder temp;
    const std::string path = temp.write("list.csv", "old\r\n");
    auto read = [&] { TextFileReader reader(path); };
    {
        TextFileReader first(path);
        TextFileReader second(path); // readers share
        EXPECT_EQ(second.readLine(), "old");
        // The refusal comes from the constructor, while both readers are still open.
        EXPECT_IO_ERROR(TextFileWriter writer(path), heldByAnother, heldByAnotherText);
    }
    {
        TextFileWriter writer(path);
        writer.writeLine("new");
        // Readers are kept out from the moment the writer exists, before anything is committed.
        EXPECT_IO_ERROR(read(), heldByAnother, heldByAnotherText);
        writer.commit();
    }
    EXPECT_EQ(readAllLines(path), std::vector<std::string>{"new"});
    EXPECT_NO_THROW(read());
}

TEST(TextFileWriter, WritesLinesEndedByCrLfAndReplacesOnlyOnCommit)
{
    test::TempFolder temp;
    const std::string path = temp.write("list.csv", "old list\r\n");
    {
        TextFileWriter writer(path);
        writer.writeLine("desc");
        writer.writeLine("");
        writer.writeLine("a.dll,1.0");
        // Lines written so far must not be visible under the target's name.
        EXPECT_EQ(temp.read("list.csv"), "old list\r\n");
        writer.commit();
    }
    EXPECT_EQ(temp.read("list.csv"), "desc\r\n\r\na.dll,1.0\r\n");
    {
        // Leaves scope without a commit, which must discard its line and its temporary file.
        TextFileWriter abandoned(path);
        abandoned.writeLine("never");
    }
    EXPECT_EQ(temp.read("list.csv"), "desc\r\n\r\na.dll,1.0\r\n");
    EXPECT_EQ(folderNames(temp.path()), std::vector<std::string>{"list.csv"});

#ifndef _WIN32
    const std::string fresh = temp.path() + "/fresh.csv";
    // Fixes the mask so that the expected mode does not depend on the environment: 0666 without
    // 022 is 0644. The mask belongs to the whole process, so it is put back after the commit.
    const mode_t mask = ::umask(022);
    TextFileWriter writer(fresh);
    // A commit with no lines still creates the file, empty.
    writer.commit();
    ::umask(mask);
    EXPECT_EQ(temp.read("fresh.csv"), "");
    EXPECT_EQ(std::filesystem::status(fresh).permissions(), static_cast<std::filesystem::perms>(0644));
#endif
}

TEST(TextFileWriter, AFailedSaveLeavesTheOldListWhole)
{
#ifdef _WIN32
    GTEST_SKIP() << "no file-size limit to make a write fail part-way on Windows";
#else
    test::TempFolder temp;
    const std::string old = "desc\r\na.dll,1.0\r\n";
    const std::string path = temp.write("list.csv", old);
    // A file-size limit makes the write fail part-way, as a full disk would.
    EXPECT_EQ(test::inChild([&] {
                  // The default action of SIGXFSZ ends the process; once ignored, the write fails
                  // with EFBIG instead.
                  std::signal(SIGXFSZ, SIG_IGN);
                  // 4,096 bytes is far below the text: 10,000 lines of at least 21 bytes each, CR
                  // LF included.
                  const rlimit limit{4096, 4096};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                  // The whole save is one statement, since buffering decides whether a writeLine
                  // or the commit meets the limit.
                  return ioErrorIn(
                      [&] {
                          TextFileWriter writer(path);
                          for (int i = 0; i < 10000; ++i)
                              writer.writeLine("module" + std::to_string(i) + ".dll,1.0.0.0");
                          writer.commit();
                      },
                      EFBIG, "I/O error 27");
              }),
              "");
    // The limit applied to the child alone, so the parent can inspect the result freely.
    EXPECT_EQ(temp.read("list.csv"), old);
    EXPECT_EQ(folderNames(temp.path()), std::vector<std::string>{"list.csv"});
#endif
}

TEST(TextFileWriter, RefusesReadOnlyTargetsAndMissingFolders)
{
    test::TempFolder temp;
    const std::string readOnly = temp.write("ro.csv", "keep\r\n");
    makeReadOnly(readOnly);
    // Goes through the full save, so a refusal counts at whichever step it comes.
    auto save = [](const std::string& path) {
        TextFileWriter writer(path);
        writer.writeLine("x");
        writer.commit();
    };
    // No write bit is the read-only attribute: refused for root too.
#ifdef _WIN32
    EXPECT_IO_ERROR(save(readOnly), ERROR_ACCESS_DENIED, "File access denied");
    EXPECT_IO_ERROR(save(temp.path()), ERROR_ACCESS_DENIED, "File access denied");
#else
    // The folder itself is writable, and a rename over the file needs only that, so the file's own
    // mode has to be checked separately.
    EXPECT_IO_ERROR(save(readOnly), EACCES, "File access denied");
    EXPECT_IO_ERROR(save(temp.path()), EISDIR, "I/O error 21");
#endif
    EXPECT_EQ(temp.read("ro.csv"), "keep\r\n");
    EXPECT_IO_ERROR(save(temp.path() + "/none/list.csv"), missingFolder, "Invalid filename");
#ifdef _WIN32
    EXPECT_EQ(folderNames(temp.path()), std::vector<std::string>{"ro.csv"});
#else

    const std::string shut = temp.makeFolder("shut");
    ::chmod(temp.path().c_str(), 0755);
    ::chmod(shut.c_str(), 0555);
    // Mode 0555 lets the other user enter the folder but not add a file, and there is no list to
    // write in place, so the save has to fail.
    EXPECT_EQ(test::inChild([&] {
                  if (::geteuid() == 0 && ::setuid(nobody) != 0)
                      return std::string("no setuid");
                  return ioErrorIn([&] { save(shut + "/list.csv"); }, EACCES, "File access denied");
              }),
              "");
    // None of the refused saves may leave a temporary file behind.
    EXPECT_EQ(folderNames(temp.path()), (std::vector<std::string>{"ro.csv", "shut"}));
    EXPECT_TRUE(folderNames(shut).empty());
#endif
}

// A folder the user may not add to keeps its lists writable: the save goes in place there.
TEST(TextFileWriter, AWritableListInAFolderThatTakesNoTemporaryIsWrittenInPlace)
{
#ifdef _WIN32
    test::TempFolder temp;
    const std::string shut = temp.makeFolder("shut");
    const std::string list = temp.write("shut/list.csv", "old\r\nlonger than the new text\r\n");
    const std::string marks = temp.makeFolder("marks");
    {
        const test::ShutFolder closed(shut, marks);
        if (!closed.shut())
            GTEST_SKIP() << closed.why();
        // The condition itself: no file can be made there, the list can be written.
        EXPECT_FALSE(fs::isWritableFolder(shut));
        TextFileWriter writer(list);
        writer.writeLine("new");
        EXPECT_EQ(temp.read("shut/list.csv"), "old\r\nlonger than the new text\r\n") << "before the commit";
        writer.commit();
    }
    EXPECT_EQ(temp.read("shut/list.csv"), "new\r\n");
    EXPECT_EQ(folderNames(shut), std::vector<std::string>{"list.csv"});
#else
    test::TempFolder temp;
    const std::string shut = temp.makeFolder("shut");
    // The old text is longer on purpose: writing "new" and CR LF over it without cutting the file
    // would leave the old tail behind.
    const std::string list = temp.write("shut/list.csv", "old\r\nlonger than the new text\r\n");
    ::chmod(temp.path().c_str(), 0755);
    ::chmod(list.c_str(), 0640);
    // Root may add to any folder, so the save runs as a user who owns the list alone.
    if (::geteuid() == 0) {
        // Ownership gives the child write access through the owner bits of 0640.
        ASSERT_EQ(::chown(list.c_str(), nobody, nobody), 0);
    }
    ::chmod(shut.c_str(), 0555);
    EXPECT_EQ(test::inChild([&] {
                  // The group goes first, because a process that has given up root may no longer
                  // change it.
                  if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
                      return std::string("no setuid");
                  TextFileWriter writer(list);
                  writer.writeLine("new");
                  // Reports by returned text, as an expectation failing in the child would not
                  // reach the parent.
                  if (temp.read("shut/list.csv") != "old\r\nlonger than the new text\r\n")
                      return std::string("changed before the commit");
                  writer.commit();
                  return std::string();
              }),
              "");
    ::chmod(shut.c_str(), 0755);
    EXPECT_EQ(temp.read("shut/list.csv"), "new\r\n");
    EXPECT_EQ(folderNames(shut), std::vector<std::string>{"list.csv"});
    struct stat st {};
    ASSERT_EQ(::stat(list.c_str(), &st), 0);
    // The mask 07777 strips the file type, leaving the mode bits, which must be the 0640 set
    // before the save.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
#endif
}

TEST(TextFileWriter, ALinkKeepsPointingAtTheReplacedFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "a symbolic link needs a privilege on Windows, and it has no permission bits";
#else
    test::TempFolder temp;
    const std::string real = temp.write("lists/real.csv", "old\r\n");
    ::chmod(real.c_str(), 0640);
    const std::string link = temp.path() + "/link.csv";
    // A relative target resolves from the link's own folder, not from the working directory.
    std::filesystem::create_symlink("lists/real.csv", link);

    // Calls fs::replaceFile directly, without a TextFileWriter.
    fs::replaceFile(link, "new\r\n");
    // A rename onto the link's path would put a plain file there and leave the real list old.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(temp.read("lists/real.csv"), "new\r\n");
    // 0640 differs from the usual 0644, so it shows that the replacement took over the old file's
    // mode.
    EXPECT_EQ(std::filesystem::status(real).permissions(), static_cast<std::filesystem::perms>(0640));
    EXPECT_EQ(folderNames(temp.path() + "/lists"), std::vector<std::string>{"real.csv"});
    // Both folders are listed, since a temporary file could be left beside the link or beside its
    // target.
    EXPECT_EQ(folderNames(temp.path()), (std::vector<std::string>{"link.csv", "lists"}));
#endif
}

} // namespace
} // namespace tandrel
