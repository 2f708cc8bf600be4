#include "core/version/version_reader.h"

#include "core/error.h"
#include "core/fs.h"
#include "core/version/module_bytes.h"
#include "core/version/module_format.h"
#include "core/version/new_header.h"
#include "core/version/resource_walkers.h"
#include "core/version/version_block.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <vector>

namespace tandrel {

namespace {

Found<ModuleBytes::Region> findVersionResource(ModuleBytes& bytes, std::uint16_t userLanguage)
{
    const auto header = findNewHeader(bytes.whole());
    if (!header)
        return Found<ModuleBytes::Region>::none(header.reason);
    switch (header->kind) {
    case NewHeader::Kind::ne: return findNeVersionResource(bytes, header->offset);
    case NewHeader::Kind::le: return findLeVersionResource(bytes, header->offset);
    // A PE module leaves the switch for the return below, so the function returns a value whatever
    // the kind. It is also the one format whose walker takes the language.
    case NewHeader::Kind::pe: break;
    }
    return findPeVersionResource(bytes, header->offset, userLanguage);
}

} // namespace

namespace {

Found<std::vector<std::uint8_t>> blockOf(const Found<ModuleBytes::Region>& resource)
{
    using R = Found<std::vector<std::uint8_t>>;
    if (!resource)
        return R::none(resource.reason);
    // The one allocation. The walkers have checked the resource against the file's
    // size, but a sparse file can claim any size at no cost on disk; a block's own
    // length is 16 bits, so nothing further in can matter, whatever the entry says.
    const auto blockBytes = resource->first(format::vs::maxBlockLength);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(blockBytes.size()));
    if (!blockBytes.read(0, block.data(), block.size()))
        return R::none("version resource unreadable");
    return block;
}

} // namespace

Found<std::vector<std::uint8_t>> readVersionBlock(ModuleBytes& bytes, std::uint16_t userLanguage)
{
    return blockOf(findVersionResource(bytes, userLanguage));
}

Found<FileVersion> readModuleVersion(const ByteSource& source, std::uint16_t userLanguage)
{
    ModuleBytes bytes(source);
    const auto resource = findVersionResource(bytes, userLanguage);
    // The fixed version follows the block's key in its first bytes: those alone, copied
    // nowhere but here, answer for nearly every module. Where they do not (a key that runs
    // on, a block cut short), the whole block decides, as it always would.
    if (resource) {
        std::array<std::uint8_t, 256> first;
        const auto firstBytes = resource->first(first.size());
        const auto size = static_cast<std::size_t>(firstBytes.size());
        if (firstBytes.read(0, first.data(), size))
            if (auto version = readFixedFileVersion(ByteReader(first.data(), size)))
                return version;
    }
    const auto block = blockOf(resource);
    if (!block)
        return Found<FileVersion>::none(block.reason);
    return readFixedFileVersion(ByteReader(block->data(), block->size()));
}

Found<FileVersion> readFileVersion(const std::string& path, std::uint16_t userLanguage)
{
    int err = 0;
    const auto file = fs::ModuleFile::open(path, err);
    if (!file)
        return Found<FileVersion>::none(err == folderErrorCode ? "not a regular file" : "cannot open");
    return readFileVersion(*file, userLanguage);
}

Found<FileVersion> readFileVersion(const fs::ModuleFile& file, std::uint16_t userLanguage)
{
    // Read before the system is asked anything: a folder, FIFO or socket fails its first read.
    auto version = readModuleVersion(FileSource(file), userLanguage);
    if (!version && !file.status().isRegular)
        return Found<FileVersion>::none("not a regular file");
    return version;
}

std::string formatVersion(const FileVersion& version)
{
    // Once a module: formatted in place, one string made.
    char text[4 * 6];
    // The longest text is "65535.65535.65535.65535": four times five digits and three dots make 23
    // characters, so the 24 bytes are enough and to_chars cannot run out of room.
    char* end = text;
    for (const std::uint16_t part : {version.major, version.minor, version.release, version.build}) {
        if (end != text)
            *end++ = '.';
        end = std::to_chars(end, text + sizeof text, part).ptr;
    }
    return std::string(text, end);
}

} // namespace tandrel
