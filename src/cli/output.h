// Standard output and standard error for the verbs: every write checked, progress on a terminal.
#pragma once

#include "core/error.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tandrel::cli {

// A stream whose failed write (a full disk, a closed pipe) raises IoError, so that the
// program cannot end with status 0 after losing output.
class CheckedOutput {
public:
    // Before any write: a pipe or a file takes the output in large writes, a terminal
    // still each line.
    explicit CheckedOutput(std::FILE* stream);
    void write(std::string_view text);
    void line(std::string_view text);
    // Writes out what is buffered; throws IoError when that or an earlier write failed.
    void flush();

private:
    std::FILE* stream_;
};

// Whether standard output is a terminal.
bool outputIsTerminal();

// An error that ends a verb, worded for standard error.
class VerbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "PATH: MESSAGE", the path escaped, and for a code that the window only numbers
// ("I/O error 40") the system's own words after it.
std::string errorLine(const std::string& path, const IoError& error);
void reportError(const std::string& path, const IoError& error);
// "tandrel-cli: MESSAGE" on standard error.
void reportError(const std::string& message);

// A bar on standard error while a long scan runs, drawn only when standard error is a
// terminal and only after the scan has taken a moment; wiped at the end. Rows written to
// that terminal as they come would be torn by it: the verb says when there are none.
class ProgressBar {
public:
    explicit ProgressBar(std::size_t total, bool shown = true);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void advance(std::size_t done);
    void finish();

private:
    void draw(std::size_t done);

    std::size_t total_;
    bool enabled_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

} // namespace tandrel::cli
