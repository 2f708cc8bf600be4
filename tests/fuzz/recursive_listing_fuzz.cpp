// Any bytes as a folder tree: each listed path names a file under the folder that matches
// the mask, once, and no part of it is empty, "." or ".."; a link to a folder above ends.
#include "core/error.h"
#include "core/file_enumerator.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The input as entries: a byte of depth and kind, then a name up to the next NUL.
void buildTree(const std::filesystem::path& root, std::string_view bytes)
{
    // current and depth move together: depth counts the folders below root, so climbing stops at
    // root at the latest.
    std::filesystem::path current = root;
    int depth = 0;
    while (bytes.size() > 1) {
        const auto control = static_cast<unsigned char>(bytes[0]);
        bytes.remove_prefix(1);
        // Without a NUL find gives npos, and the min turns that into the remaining length; the one
        // below keeps the skip over the NUL inside the view.
        const std::size_t end = std::min(bytes.find('\0'), bytes.size());
        std::string name(bytes.substr(0, std::min<std::size_t>(end, 40)));
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        for (char& c : name)
            if (c == '/')
                c = '_';
        if (name.empty() || name == "." || name == "..")
            continue;
        // The low two bits say how far down to stay: at depth 3, control 1 climbs two levels. An
        // entry thus starts at depth 3 at most, and the tree has at most four levels of folders.
        for (; depth > (control & 3); --depth)
            current = current.parent_path();
        std::error_code error;
        if (control & 4) {
            if (depth < 4 && std::filesystem::create_directory(current / name, error)) {
                current /= name;
                ++depth;
            }
        } else if (control & 8) {
            // Bit 16 links to the folder holding the link, a cycle the listing has to end; without
            // it the link points to itself.
            std::filesystem::create_symlink(control & 16 ? "." : name, current / name, error);
        } else {
            const int fd = ::open((current / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tree-" + std::to_string(::getpid()));
    // A trap ends the process before the cleanup at the end, so an earlier run may have left a
    // tree under this name.
    std::filesystem::remove_all(root);
    std::filesystem::create_directory(root);
    buildTree(root, bytes.substr(std::min<std::size_t>(size, 4)));
    // A .dll file matches both parts of the first mask, so listing it twice would show up in seen.
    const std::string mask = size >= 1 && (data[0] & 1) ? "*.dll;*" : "*";
    std::set<std::string> seen;
    for (const std::string& path : tandrel::listMatchingFilesRecursive(
             root.string(), mask, [](const std::string&, const tandrel::IoError&) {})) {
        if (!seen.insert(path).second || path.empty() || path.front() == '/' || path.back() == '/'
            || path.find("//") != std::string::npos)
            __builtin_trap();
        for (std::string_view rest = path; !rest.empty();) {
            const std::size_t slash = std::min(rest.find('/'), rest.size());
            const std::string_view part = rest.substr(0, slash);
            if (part == "." || part == "..")
                __builtin_trap();
            rest.remove_prefix(std::min(slash + 1, rest.size()));
        }
        // symlink_status does not follow the link, so a listed link that points to itself still
        // counts as existing.
        std::error_code error;
        if (std::filesystem::symlink_status(root / path, error).type()
            == std::filesystem::file_type::not_found)
            __builtin_trap();
    }
    std::filesystem::remove_all(root);
    return 0;
}
