#include "core/version/module_format.h"
#include "core/version/resource_walkers.h"

#include <algorithm>
#include <array>

namespace tandrel {

namespace {

namespace pe = format::pe;

// The file range behind an RVA: from its file offset to the end of its section's raw data.
struct FileRange {
    std::uint64_t offset = 0;
    std::uint64_t end = 0;
};

class PeImage {
public:
    PeImage(ModuleBytes& bytes, std::uint64_t sectionTable, std::uint16_t sectionCount, std::uint32_t headersSize)
        : bytes_(bytes), sectionTable_(sectionTable), sectionCount_(sectionCount), headersSize_(headersSize)
    {
    }

    std::optional<FileRange> rangeOf(std::uint32_t rva)
    {
        for (std::uint32_t i = 0; i < sectionCount_; ++i) {
            const std::uint64_t header = sectionTable_ + std::uint64_t{i} * pe::sectionHeaderSize;
            const auto va = bytes_.u32(header + pe::sectionVirtualAddress);
            const auto rawSize = bytes_.u32(header + pe::sectionSizeOfRawData);
            const auto rawOffset = bytes_.u32(header + pe::sectionPointerToRawData);
            if (!va || !rawSize || !rawOffset)
                return std::nullopt; // the section table runs past the end of the file
            if (rva >= *va && rva - *va < *rawSize)
                return clip({std::uint64_t{*rawOffset} + (rva - *va), std::uint64_t{*rawOffset} + *rawSize});
        }
        // The headers are mapped as they lie in the file.
        if (rva < headersSize_)
            return clip({rva, headersSize_});
        return std::nullopt;
    }

private:
    std::optional<FileRange> clip(FileRange r) const
    {
        if (r.offset >= bytes_.size())
            return std::nullopt;
        r.end = std::min<std::uint64_t>(r.end, bytes_.size());
        return r;
    }

    ModuleBytes& bytes_;
    std::uint64_t sectionTable_;
    std::uint16_t sectionCount_;
    std::uint32_t headersSize_;
};

// One directory of the resource tree, checked to lie inside the resource section.
class ResourceDirectory {
public:
    static std::optional<ResourceDirectory> at(ModuleBytes& bytes, const FileRange& tree, std::uint32_t offset)
    {
        const std::uint64_t start = tree.offset + offset;
        if (start > tree.end || tree.end - start < pe::resourceDirectorySize)
            return std::nullopt;
        const auto named = bytes.u16(start + pe::resourceNamedEntries);
        const auto ids = bytes.u16(start + pe::resourceIdEntries);
        if (!named || !ids)
            return std::nullopt;
        const std::uint32_t count = std::uint32_t{*named} + *ids;
        if ((tree.end - start - pe::resourceDirectorySize) / pe::resourceEntrySize < count)
            return std::nullopt;
        return ResourceDirectory(bytes, start + pe::resourceDirectorySize, *named, count);
    }

    std::uint32_t count() const { return count_; }
    std::uint32_t namedCount() const { return named_; }
    std::optional<std::uint32_t> name(std::uint32_t i) { return bytes_.u32(entry(i)); }
    std::optional<std::uint32_t> target(std::uint32_t i) { return bytes_.u32(entry(i) + 4); }

    // The index of the entry with integer id, if any. Named entries come first and are skipped.
    std::optional<std::uint32_t> findId(std::uint16_t id)
    {
        for (std::uint32_t i = named_; i < count_; ++i) {
            const auto n = name(i);
            if (!n)
                return std::nullopt;
            if (*n == id)
                return i;
        }
        return std::nullopt;
    }

private:
    ResourceDirectory(ModuleBytes& bytes, std::uint64_t entries, std::uint32_t named, std::uint32_t count)
        : bytes_(bytes), entries_(entries), named_(named), count_(count)
    {
    }
    std::uint64_t entry(std::uint32_t i) const { return entries_ + std::uint64_t{i} * pe::resourceEntrySize; }

    ModuleBytes& bytes_;
    std::uint64_t entries_;
    std::uint32_t named_;
    std::uint32_t count_;
};

// The system's order: neutral, the user's language, US English, then whatever comes first.
std::optional<std::uint32_t> pickLanguage(ResourceDirectory& dir, std::uint16_t userLanguage)
{
    if (dir.count() == 0)
        return std::nullopt;
    const std::array<std::uint16_t, 3> wanted{format::languageNeutral, userLanguage, format::languageUsEnglish};
    std::array<std::optional<std::uint32_t>, 3> found;
    for (std::uint32_t i = dir.namedCount(); i < dir.count(); ++i) {
        const auto n = dir.name(i);
        if (!n)
            return std::nullopt;
        for (std::size_t w = 0; w < wanted.size(); ++w) {
            if (*n == wanted[w] && !found[w])
                found[w] = i;
        }
        if (found[0])
            break;
    }
    for (const auto& f : found) {
        if (f)
            return f;
    }
    return 0;
}

// A subdirectory's offset from an entry's target; nothing when the entry holds data.
std::optional<std::uint32_t> subdirectory(std::uint32_t target)
{
    if (!(target & pe::resourceHighBit))
        return std::nullopt;
    return target & ~pe::resourceHighBit;
}

} // namespace

Found<ResourceSpan> findPeVersionResource(ModuleBytes& bytes, std::uint64_t peHeader, std::uint16_t userLanguage)
{
    using R = Found<ResourceSpan>;
    const std::uint64_t fileHeader = peHeader + pe::fileHeaderOffset;
    const auto sectionCount = bytes.u16(fileHeader + pe::numberOfSections);
    const auto optionalSize = bytes.u16(fileHeader + pe::sizeOfOptionalHeader);
    const std::uint64_t optional = peHeader + pe::optionalHeaderOffset;
    const auto magic = bytes.u16(optional);
    if (!sectionCount || !optionalSize || !magic)
        return R::none("truncated PE header");

    std::uint32_t rvaCountAt = 0;
    std::uint32_t directoriesAt = 0;
    if (*magic == pe::magicPe32) {
        rvaCountAt = pe::numberOfRvaAndSizesPe32;
        directoriesAt = pe::dataDirectoriesPe32;
    } else if (*magic == pe::magicPe32Plus) {
        rvaCountAt = pe::numberOfRvaAndSizesPe32Plus;
        directoriesAt = pe::dataDirectoriesPe32Plus;
    } else {
        return R::none("unknown PE optional header");
    }
    const std::uint32_t resourceEntryAt = directoriesAt + pe::resourceDirectoryIndex * pe::dataDirectorySize;
    const auto rvaCount = bytes.u32(optional + rvaCountAt);
    const auto headersSize = bytes.u32(optional + pe::sizeOfHeaders);
    if (!rvaCount || !headersSize || *optionalSize < resourceEntryAt + pe::dataDirectorySize)
        return R::none("truncated PE optional header");
    if (*rvaCount <= pe::resourceDirectoryIndex)
        return R::none("no resource directory");
    const auto resourceRva = bytes.u32(optional + resourceEntryAt);
    if (!resourceRva)
        return R::none("truncated PE optional header");
    if (*resourceRva == 0)
        return R::none("no resource directory");

    PeImage image(bytes, optional + *optionalSize, *sectionCount, *headersSize);
    const auto tree = image.rangeOf(*resourceRva);
    if (!tree)
        return R::none("resource directory outside the file");

    // Exactly three levels, type, name and language, so a directory that points back
    // at itself or its parent cannot lead the walk round in circles.
    auto types = ResourceDirectory::at(bytes, *tree, 0);
    if (!types)
        return R::none("resource directory outside its section");
    const auto typeIndex = types->findId(format::rtVersion);
    if (!typeIndex)
        return R::none("no version resource");
    const auto namesAt = types->target(*typeIndex);
    if (!namesAt || !subdirectory(*namesAt))
        return R::none("malformed resource directory");

    auto names = ResourceDirectory::at(bytes, *tree, *subdirectory(*namesAt));
    if (!names)
        return R::none("resource directory outside its section");
    const auto nameIndex = names->findId(format::vsVersionInfo);
    if (!nameIndex)
        return R::none("no version resource");
    const auto languagesAt = names->target(*nameIndex);
    if (!languagesAt || !subdirectory(*languagesAt))
        return R::none("malformed resource directory");

    auto languages = ResourceDirectory::at(bytes, *tree, *subdirectory(*languagesAt));
    if (!languages)
        return R::none("resource directory outside its section");
    const auto languageIndex = pickLanguage(*languages, userLanguage);
    if (!languageIndex)
        return R::none("no version resource");
    const auto dataAt = languages->target(*languageIndex);
    if (!dataAt || subdirectory(*dataAt))
        return R::none("malformed resource directory");

    const std::uint64_t dataEntry = tree->offset + *dataAt;
    if (dataEntry > tree->end || tree->end - dataEntry < pe::resourceDataEntrySize)
        return R::none("resource data entry outside its section");
    const auto dataRva = bytes.u32(dataEntry);
    const auto dataSize = bytes.u32(dataEntry + 4);
    if (!dataRva || !dataSize)
        return R::none("resource data entry outside the file");
    const auto data = image.rangeOf(*dataRva);
    if (!data || !bytes.contains(data->offset, *dataSize))
        return R::none("version resource outside the file");
    return ResourceSpan{data->offset, *dataSize};
}

} // namespace tandrel
