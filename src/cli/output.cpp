/*
 * Carries the verbs' results to a checked stream and their errors and progress to standard error.
 * CheckedOutput turns a failed write into an IoError. Such writes may only reach the buffer, so
 * flush() has to come last to learn whether they arrived.
 */
#include "cli/output.h"

#include "cli/escape.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace tandrel::cli {

namespace {

[[noreturn]] void throwWriteError(int err)
{
    throw IoError::fromErrno(err, "");
}

} // namespace

CheckedOutput::CheckedOutput(std::FILE* stream) : stream_(stream)
{
    if (::isatty(::fileno(stream)) != 1)
        std::setvbuf(stream, nullptr, _IOFBF, std::size_t{1} << 16);
}

void CheckedOutput::write(std::string_view text)
{
    if (text.empty())
        return;
    if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size())
        throwWriteError(errno);
}

void CheckedOutput::line(std::string_view text)
{
    write(text);
    if (std::fputc('\n', stream_) == EOF)
        throwWriteError(errno);
}

void CheckedOutput::flush()
{
    // Cleared because the error flag may stem from an earlier write while this fflush succeeds:
    // errno would then be stale, and EIO stands in.
    errno = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_))
        throwWriteError(errno ? errno : EIO);
}

bool outputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

std::string errorLine(const std::string& path, const IoError& error)
{
    std::string line = escapePath(path) + ": " + error.what();
    if (std::string_view(error.what()).starts_with("I/O error "))
        line += " (" + systemErrorText(error.code()) + ")";
    return line;
}

void reportError(const std::string& path, const IoError& error)
{
    reportError(errorLine(path, error));
}

// Standard output is flushed first, so that rows already written appear before the message.
void reportError(const std::string& message)
{
    // Standard error is not checked: there is nowhere left to report its failure.
    std::fflush(stdout);
    std::fprintf(stderr, "tandrel-cli: %s\n", message.c_str());
}

ProgressBar::ProgressBar(std::size_t total, bool shown)
    : total_(total), enabled_(shown && total > 0 && ::isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now())
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::advance(std::size_t done)
{
    if (!enabled_ || (done & 15) != 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    using std::chrono::milliseconds;
    // Nothing is drawn in the first 300 ms, then at most every 100 ms; lastDraw_ counts only while
    // a bar is drawn.
    if (now - start_ < milliseconds(300) || (drawn_ && now - lastDraw_ < milliseconds(100)))
        return;
    lastDraw_ = now;
    draw(done);
}

void ProgressBar::draw(std::size_t done)
{
    constexpr std::size_t width = 40;
    // Needs done <= total_, or width - filled wraps around; enabled_ has ruled out a zero total_.
    // 30 of 100 gives 1200 / 100 = 12 "#" and 28 ".".
    const std::size_t filled = done * width / total_;
    std::string bar(filled, '#');
    bar.append(width - filled, '.');
    std::fprintf(stderr, "\r[%s] %zu/%zu", bar.c_str(), done, total_);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::finish()
{
    if (!drawn_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

} // namespace tandrel::cli
