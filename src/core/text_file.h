// Version lists as text: lines ended by CR (LF after it optional), Ctrl+Z ending the text.
#pragma once

#include "core/fs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tandrel {

inline constexpr char ctrlZ = 26;

// What a bounded readLine passed over of a line longer than it keeps.
struct DroppedPart {
    std::uint64_t bytes = 0;
    bool hasComma = false;
};

// Reads lines in large blocks; a line has no length limit. Every failure is an IoError,
// a file whose size or time changes while it is read too: it would give half a list.
class TextFileReader {
public:
    // The file must be a regular one; another copy of Tandrel writing it makes the
    // open fail.
    explicit TextFileReader(const std::string& path);

    // True when no byte is left or the next byte is Ctrl+Z.
    bool atEnd();
    // The bytes up to the next CR, Ctrl+Z or the end; consumes the CR and one LF
    // right after it. Ctrl+Z is never consumed, so at the end every line is empty.
    std::string readLine();
    // The same into line, whose storage is reused from line to line.
    void readLine(std::string& line);
    // The same, keeping at most keep bytes of the line: memory stays bounded
    // however long the line.
    DroppedPart readLine(std::string& line, std::size_t keep);
    // The same line handed on in pieces as they are read, for a reader that keeps only
    // what it needs of them.
    void readLinePieces(const std::function<void(std::string_view)>& take);
    // Throws when the file changed since it was opened.
    void close();

private:
    bool fill(); // false at the end of the data
    [[noreturn]] void changed() const;

    fs::LockedInputFile file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t consumed_ = 0; // bytes read from the file so far
    bool eof_ = false;
};

// What ends every written line.
inline constexpr std::string_view lineEnd = "\r\n";

// Writes a whole new file: the target is replaced only by commit(), and a writer
// destroyed without it leaves the target as it was. Every failure is an IoError.
class TextFileWriter {
public:
    // Fails at once for a read-only target, a missing folder or a locked file.
    explicit TextFileWriter(const std::string& path);

    // The text, then CR LF.
    void writeLine(std::string_view text);
    void commit();

private:
    fs::ReplacementFile file_;
};

} // namespace tandrel
