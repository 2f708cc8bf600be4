/*
 * Reads lines from a locked file in blocks and writes lines to a replacement file. Each way of
 * reading a line ends in readLinePieces, which takes bytes from the buffer between pos_ and end_
 * and has fill() load the next block when they meet. The bytes read are held against the file's
 * size, so a change shows as an error; a reader that stops before the end gets that check from
 * close(). Written lines reach the target only through commit().
 */
#include "core/text_file.h"

#include "core/error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tandrel {

namespace {
constexpr std::size_t readBlock = 1 << 18;
}

TextFileReader::TextFileReader(const std::string& path)
    : file_(fs::LockedInputFile::open(path)), buffer_(std::make_unique<char[]>(readBlock))
{
}

bool TextFileReader::fill()
{
    if (pos_ < end_)
        return true;
    if (eof_)
        return false;
    // The new block overwrites the old one, so a piece handed to take is good only during that
    // call.
    pos_ = 0;
    end_ = file_.read(buffer_.get(), readBlock);
    consumed_ += end_;
    // Never more than the file held when it was opened, so an endless one ends here.
    if (consumed_ > file_.size())
        changed();
    // Only a read of zero bytes marks the end, so this is where a file that became shorter is
    // noticed.
    eof_ = end_ == 0;
    if (eof_ && (consumed_ != file_.size() || file_.changedSinceOpen()))
        changed();
    return !eof_;
}

void TextFileReader::changed() const
{
    throw IoError(EIO, "The file changed while it was read");
}

bool TextFileReader::atEnd()
{
    return !fill() || buffer_[pos_] == ctrlZ;
}

std::string TextFileReader::readLine()
{
    std::string line;
    readLine(line);
    return line;
}

void TextFileReader::readLine(std::string& line)
{
    readLine(line, std::string::npos);
}

DroppedPart TextFileReader::readLine(std::string& line, std::size_t keep)
{
    line.clear();
    DroppedPart dropped;
    readLinePieces([&](std::string_view piece) {
        // With keep 5 and the pieces "abcd" and "ef,g", the second finds room for 1: "e" is kept,
        // 3 bytes are dropped, and the comma is found among them.
        const std::size_t room = keep - line.size();
        line.append(piece.substr(0, room));
        if (piece.size() > room) {
            dropped.bytes += piece.size() - room;
            dropped.hasComma = dropped.hasComma || piece.find(',', room) != std::string_view::npos;
        }
    });
    return dropped;
}

void TextFileReader::readLinePieces(const std::function<void(std::string_view)>& take)
{
    while (fill()) {
        const char* begin = buffer_.get() + pos_;
        const std::size_t avail = end_ - pos_;
        // Look for the CR first: a Ctrl+Z matters only in front of it, so neither
        // search runs past the line's end by more than a block.
        const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', avail));
        const std::size_t span = cr ? static_cast<std::size_t>(cr - begin) : avail;
        if (const auto* z = static_cast<const char*>(std::memchr(begin, ctrlZ, span))) {
            take({begin, static_cast<std::size_t>(z - begin)});
            // Stops on the Ctrl+Z, not after it, so atEnd() turns true and later calls stop here
            // again.
            pos_ += static_cast<std::size_t>(z - begin);
            return;
        }
        take({begin, span});
        pos_ += span;
        if (cr) {
            ++pos_;
            // The CR may be the last byte of a block, so the next one is loaded before looking for
            // its LF.
            if (fill() && buffer_[pos_] == '\n')
                ++pos_;
            return;
        }
    }
}

void TextFileReader::close()
{
    // At the end of the data fill() has already made this check; a reader stopped by Ctrl+Z or by
    // its caller has not.
    if (!eof_ && file_.changedSinceOpen())
        changed();
    file_.close();
    // Leaves nothing buffered and the end reached, so a later read gives empty lines without
    // touching the closed file.
    pos_ = end_ = 0;
    eof_ = true;
}

TextFileWriter::TextFileWriter(const std::string& path) : file_(path) {}

void TextFileWriter::writeLine(std::string_view text)
{
    file_.write(text);
    file_.write(lineEnd);
}

void TextFileWriter::commit()
{
    file_.commit();
}

} // namespace tandrel
