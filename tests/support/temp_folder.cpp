/*
 * Creates a folder with a name of its own, writes and reads files below it, and removes the whole
 * tree in the destructor. Callers hand in relative names and get full paths back, as UTF-8 strings
 * that pathOf and textOf convert to and from filesystem paths.
 */
#include "support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace tandrel::test {

namespace {

// Names are UTF-8, as Tandrel keeps them; on POSIX the bytes pass unchanged either way.
std::filesystem::path pathOf(const std::string& text)
{
    return std::u8string(text.begin(), text.end());
}

std::string textOf(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace

TempFolder::TempFolder()
{
    static int serial = 0;
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false for a folder that already exists, so a name in use leads to
    // another try; a failure such as a missing base folder throws and ends the loop.
    for (;;) {
        auto candidate = base / ("tandrel-test-" + std::to_string(seed()) + "-" + std::to_string(serial++));
        if (std::filesystem::create_directory(candidate)) {
            path_ = textOf(candidate);
            return;
        }
    }
}

TempFolder::~TempFolder()
{
    // With an error code remove_all does not throw for a file it cannot delete, which a destructor
    // must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& relative, const std::string& bytes) const
{
    const std::filesystem::path file = pathOf(path_) / pathOf(relative);
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the bytes are written
    // out before the path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return textOf(file);
}

std::string TempFolder::write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const
{
    return write(relative, std::string(bytes.begin(), bytes.end()));
}

std::string TempFolder::makeFolder(const std::string& relative) const
{
    const std::filesystem::path folder = pathOf(path_) / pathOf(relative);
    std::filesystem::create_directories(folder);
    return textOf(folder);
}

std::string TempFolder::read(const std::string& relative) const
{
    const std::filesystem::path file = pathOf(path_) / pathOf(relative);
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + textOf(file));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace tandrel::test
