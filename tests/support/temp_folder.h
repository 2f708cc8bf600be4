// A folder of the test's own under the system's temporary folder, removed afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tandrel::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Without a trailing separator.
    const std::string& path() const { return path_; }
    // Writes a file (creating the folders on its way) and returns its full path.
    std::string write(const std::string& relative, const std::string& bytes = {}) const;
    std::string write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
    std::string makeFolder(const std::string& relative) const;
    // The whole file, byte for byte; a file that cannot be opened throws std::runtime_error.
    std::string read(const std::string& relative) const;

private:
    std::string path_;
};

} // namespace tandrel::test
