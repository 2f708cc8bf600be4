// Any bytes as one line of a version list, and as a name and a version the writer puts into
// one: the parse keeps its bounds, and no name can become another row or silently match.
#include "core/text.h"
#include "core/version_list.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool hasEdgeBlank(std::string_view s)
{
    return !s.empty()
        && (static_cast<unsigned char>(s.front()) <= 32 || static_cast<unsigned char>(s.back()) <= 32);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const tandrel::VersionListEntry parsed = tandrel::ParseVersionListLine(bytes);
    if (parsed.version.size() > tandrel::maxListedVersionLength || hasEdgeBlank(parsed.name)
        || hasEdgeBlank(parsed.version) || parsed.name != tandrel::lowerAscii(parsed.name))
        __builtin_trap();

    // A scanned row: a lower-cased name, then its version, split at the first NUL.
    const auto cut = bytes.find('\0');
    const std::string name = tandrel::lowerAscii(bytes.substr(0, cut));
    const std::string version(cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1));
    const std::string writtenName = tandrel::listField(name);
    const std::string line = tandrel::FormatVersionListLine(writtenName, tandrel::listField(version));
    for (const char c : line)
        if (tandrel::endsListLine(c))
            __builtin_trap(); // the row would end early and the rest become rows of their own
    if (name.find(',') != std::string::npos)
        return 0; // a comma splits the name on reading, as the format has it
    const tandrel::VersionListEntry back = tandrel::ParseVersionListLine(line);
    // Written as it is, a name comes back as it was; written changed, it matches no row of its own.
    if ((writtenName == name) != (back.name == name))
        __builtin_trap();
    if (writtenName != name && back.name != writtenName)
        __builtin_trap();
    return 0;
}
