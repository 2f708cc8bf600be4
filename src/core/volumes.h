// The mounted volumes and the current folder each of them remembers, as drives do on Windows.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tandrel {

class Volumes {
public:
    // Roots as given, "/" first; each volume's current folder starts at its root.
    explicit Volumes(std::vector<std::string> roots);

    // The process's volumes, read once.
    static Volumes& system();

    const std::vector<std::string>& roots() const { return roots_; }
    // The root of the volume a folder lies on: the longest root that contains it.
    std::string volumeOf(const std::string& folder) const;
    std::string currentFolder(const std::string& root) const;
    // Makes folder the current folder of its volume.
    void enter(const std::string& folder);

private:
    std::vector<std::string> roots_;
    std::map<std::string, std::string> current_;
};

} // namespace tandrel
