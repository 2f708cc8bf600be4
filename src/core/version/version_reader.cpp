#include "core/version/version_reader.h"

#include "core/fs.h"
#include "core/version/module_bytes.h"
#include "core/version/module_format.h"
#include "core/version/module_reader.h"
#include "core/version/resource_walkers.h"
#include "core/version/version_block.h"

#include <cerrno>
#include <vector>

namespace tandrel {

namespace {

class FileSource : public ByteSource {
public:
    explicit FileSource(const fs::ReadOnlyFile& file) : file_(file) {}
    std::uint64_t size() const override { return file_.size(); }
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t n) const override
    {
        return file_.readAt(offset, buffer, n);
    }

private:
    const fs::ReadOnlyFile& file_;
};

VersionLookup noVersion(std::string_view reason)
{
    return {std::nullopt, std::string(reason)};
}

Found<ResourceSpan> findVersionResource(ModuleBytes& bytes, std::uint16_t userLanguage)
{
    using R = Found<ResourceSpan>;
    const auto dosMagic = bytes.u16(0);
    const auto newHeader = bytes.u32(format::dosNewHeaderOffset);
    if (!dosMagic || *dosMagic != format::dosMagic || !newHeader)
        return R::none("not a module");
    const auto signature = bytes.u16(*newHeader);
    if (!signature)
        return R::none("not a module");
    switch (*signature) {
    case format::neSignature:
        return findNeVersionResource(bytes, *newHeader);
    case format::leSignature:
        return findLeVersionResource(bytes, *newHeader);
    case format::lxSignature:
        return R::none("OS/2 module");
    default:
        break;
    }
    const auto pe = bytes.u32(*newHeader);
    if (pe && *pe == format::peSignature)
        return findPeVersionResource(bytes, *newHeader, userLanguage);
    return R::none("not a module");
}

} // namespace

VersionLookup readModuleVersion(const ByteSource& source, std::uint16_t userLanguage)
{
    ModuleBytes bytes(source);
    const auto resource = findVersionResource(bytes, userLanguage);
    if (!resource)
        return noVersion(resource.reason);
    // The one allocation: the version resource itself, whose size the walkers
    // have checked against the file.
    std::vector<std::uint8_t> block(resource->size);
    if (!bytes.read(resource->offset, block.data(), block.size()))
        return noVersion("version resource unreadable");
    const auto version = readFixedFileVersion(ByteReader(block.data(), block.size()));
    if (!version)
        return noVersion(version.reason);
    return {*version, {}};
}

VersionLookup readFileVersion(const std::string& path, std::uint16_t userLanguage)
{
    // The open neither blocks on a FIFO nor accepts anything but a regular file.
    int err = 0;
    const auto file = fs::ReadOnlyFile::open(path, err);
    if (!file)
        return noVersion(err == EISDIR || err == 0 ? "not a regular file" : "cannot open");
    return readModuleVersion(FileSource(*file), userLanguage);
}

std::string formatVersion(const FileVersion& version)
{
    return std::to_string(version.major) + '.' + std::to_string(version.minor) + '.'
        + std::to_string(version.release) + '.' + std::to_string(version.build);
}

} // namespace tandrel
