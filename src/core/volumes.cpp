#include "core/volumes.h"

#include "core/fs.h"

namespace tandrel {

Volumes::Volumes(std::vector<std::string> roots) : roots_(std::move(roots)) {}

Volumes& Volumes::system()
{
#ifdef _WIN32
    // The drive letters are one call away; only a mount table can be long.
    static Volumes volumes(fs::volumeRoots());
#else
    static Volumes volumes = [] {
        Volumes waiting;
        waiting.waiting_ = true;
        waiting.roots_ = {"/"};
        return waiting;
    }();
#endif
    return volumes;
}

void Volumes::takeSystemRoots(std::vector<std::string> roots)
{
    if (!waiting_)
        return;
    waiting_ = false;
    roots_ = std::move(roots);
    std::map<std::string, std::string> entered;
    entered.swap(current_);
    for (const auto& [root, folder] : entered)
        enter(folder);
}

std::string Volumes::volumeOf(const std::string& folder) const
{
    std::string best;
    for (const auto& root : roots_) {
        // Strictly longer than the best so far, which also skips an empty root, so root.back()
        // below has a character to read.
        if (root.size() <= best.size() || folder.compare(0, root.size(), root) != 0)
            continue;
        // "/mnt/usb" holds "/mnt/usb/x" but not "/mnt/usbx"; a root ending in a
        // separator ("/") is a boundary itself.
        const bool boundary = folder.size() == root.size() || root.back() == fs::separator
            || folder[root.size()] == fs::separator;
        if (boundary)
            best = root;
    }
    return best;
}

std::string Volumes::currentFolder(const std::string& root) const
{
    const auto it = current_.find(root);
    return it == current_.end() ? root : it->second;
}

void Volumes::enter(const std::string& folder)
{
    // A folder under none of the roots gives an empty text and is not remembered.
    const std::string root = volumeOf(folder);
    if (!root.empty())
        current_[root] = folder;
}

} // namespace tandrel
