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

    // The process's volumes: until the mount table has been read (takeSystemRoots), which a
    // container host's tens of thousands of lines make slow, the file system's root alone.
    // Windows's drive letters are there from the start.
    static Volumes& system();
    // Whether these are the process's volumes still waiting for the system's roots.
    bool waitingForSystem() const { return waiting_; }
    // The system's roots, as fs::volumeRoots gives them: taken only while waiting for them.
    // The folders entered meanwhile stay the current folders of the volumes they lie on.
    void takeSystemRoots(std::vector<std::string> roots);

    const std::vector<std::string>& roots() const { return roots_; }
    // The root of the volume a folder lies on: the longest root that contains it.
    std::string volumeOf(const std::string& folder) const;
    std::string currentFolder(const std::string& root) const;
    // Makes folder the current folder of its volume.
    void enter(const std::string& folder);

private:
    Volumes() = default;
    std::vector<std::string> roots_;
    bool waiting_ = false;
    std::map<std::string, std::string> current_;
};

} // namespace tandrel
