/*
 * Finds the version resource of a PE module by following its headers and then its resource tree.
 * The headers give the section table and the resource directory's RVA, and PeImage turns RVAs into
 * file regions, first for the tree and later for the resource's data. ResourceDirectory reads one
 * level of the tree at a time, and pickLanguage chooses among the entries of the last level.
 * Offsets within the tree count from its root, but the data entry it ends in holds an RVA, so the
 * image is needed a second time. A step that fails ends the walk with a reason instead of a
 * region.
 */
#include "core/version/module_format.h"
#include "core/version/resource_walkers.h"

#include <algorithm>
#include <array>

namespace tandrel {

namespace {

namespace pe = format::pe;
using Region = ModuleBytes::Region;

// Maps RVAs to places in the file. It keeps a reference to the caller's ModuleBytes, so it must
// not outlive it, and it reads the section headers afresh on each lookup.
class PeImage {
public:
    PeImage(ModuleBytes& bytes, std::uint64_t sectionTable, std::uint16_t sectionCount,
            std::uint32_t headersSize)
        : bytes_(bytes), sectionTable_(sectionTable), sectionCount_(sectionCount), headersSize_(headersSize)
    {
    }

    // From the RVA's file offset to the end of its section's raw data, as the section
    // table declares it; nothing when the RVA lies in no section or past the file's end.
    std::optional<Region> rangeOf(std::uint32_t rva)
    {
        const auto file = bytes_.whole();
        for (std::uint32_t i = 0; i < sectionCount_; ++i) {
            const auto header =
                file.view(sectionTable_ + std::uint64_t{i} * pe::sectionHeaderSize, pe::sectionHeaderSize);
            if (!header)
                return std::nullopt; // the section table runs past the end of the file
            const auto va = header->u32(pe::sectionVirtualAddress);
            const auto rawSize = header->u32(pe::sectionSizeOfRawData);
            const auto rawOffset = header->u32(pe::sectionPointerToRawData);
            if (!va || !rawSize || !rawOffset)
                return std::nullopt;
            // Comparing the distance from the section's start, rather than adding address and
            // size, cannot overflow. With a section at RVA 0x3000 whose 0x400 raw bytes lie at
            // 0x1200, RVA 0x3010 gives file offset 0x1210 and 0x3F0 bytes. The raw size decides,
            // as only raw data has bytes in the file.
            if (rva >= *va && rva - *va < *rawSize)
                return inFile(std::uint64_t{*rawOffset} + (rva - *va), *rawSize - (rva - *va));
        }
        // The headers are mapped as they lie in the file.
        if (rva < headersSize_)
            return inFile(rva, headersSize_ - rva);
        return std::nullopt;
    }

private:
    std::optional<Region> inFile(std::uint64_t offset, std::uint64_t size)
    {
        // Only the first byte must lie in the file here; the size passed on is the declared one,
        // which callers still have to check against.
        if (!bytes_.holds(offset, 1))
            return std::nullopt;
        return bytes_.declared(offset, size);
    }

    ModuleBytes& bytes_;
    std::uint64_t sectionTable_;
    std::uint16_t sectionCount_;
    std::uint32_t headersSize_;
};

// One directory of the resource tree, checked to lie inside the resource section.
class ResourceDirectory {
public:
    // The offset counts from the tree's root. Both the table and the full entry array must lie
    // inside the tree, or there is no directory.
    static std::optional<ResourceDirectory> at(const Region& tree, std::uint32_t offset)
    {
        const auto table = tree.sub(offset, pe::resourceDirectorySize);
        const auto named = table ? table->u16(pe::resourceNamedEntries) : std::nullopt;
        const auto ids = table ? table->u16(pe::resourceIdEntries) : std::nullopt;
        if (!named || !ids)
            return std::nullopt;
        // Named and integer entries share one array. With 1 named and 2 integer entries, 3 entries
        // of 8 bytes follow the 16-byte table.
        const std::uint32_t count = std::uint32_t{*named} + *ids;
        const auto entries = tree.sub(std::uint64_t{offset} + pe::resourceDirectorySize,
                                      std::uint64_t{count} * pe::resourceEntrySize);
        if (!entries)
            return std::nullopt;
        return ResourceDirectory(*entries, *named, count);
    }

    std::uint32_t count() const { return count_; }
    std::uint32_t namedCount() const { return named_; }
    std::optional<std::uint32_t> name(std::uint32_t i) const
    {
        return entries_.u32(entry(i) + pe::resourceEntryName);
    }
    std::optional<std::uint32_t> target(std::uint32_t i) const
    {
        return entries_.u32(entry(i) + pe::resourceEntryTarget);
    }

    // The index of the entry with integer id, if any. Named entries come first and are skipped.
    std::optional<std::uint32_t> findId(std::uint16_t id) const
    {
        for (std::uint32_t i = named_; i < count_; ++i) {
            const auto n = name(i);
            if (!n)
                return std::nullopt;
            // The whole 32-bit field is compared, so a value with the high bit set cannot match a
            // 16-bit id. The scan does not rely on the entries being sorted.
            if (*n == id)
                return i;
        }
        return std::nullopt;
    }

private:
    ResourceDirectory(const Region& entries, std::uint32_t named, std::uint32_t count)
        : entries_(entries), named_(named), count_(count)
    {
    }
    static std::uint64_t entry(std::uint32_t i) { return std::uint64_t{i} * pe::resourceEntrySize; }

    Region entries_;
    std::uint32_t named_;
    std::uint32_t count_;
};

// The system's order: neutral, the user's language, US English, then whatever comes first.
std::optional<std::uint32_t> pickLanguage(const ResourceDirectory& dir, std::uint16_t userLanguage)
{
    // The fallback to index 0 at the end needs at least one entry.
    if (dir.count() == 0)
        return std::nullopt;
    // The position in this array is the rank: a lower index wins, whatever the order of the
    // entries in the directory.
    const std::array<std::uint16_t, 3> wanted{format::languageNeutral, userLanguage,
                                              format::languageUsEnglish};
    std::array<std::optional<std::uint32_t>, 3> found;
    for (std::uint32_t i = dir.namedCount(); i < dir.count(); ++i) {
        const auto n = dir.name(i);
        if (!n)
            return std::nullopt;
        // One entry can fill two slots, as when the user's language is US English. For duplicate
        // languages the first entry is kept.
        for (std::size_t w = 0; w < wanted.size(); ++w) {
            if (*n == wanted[w] && !found[w])
                found[w] = i;
        }
        // Nothing outranks neutral, so the scan can stop. Otherwise it must go on: for entries
        // 0x0409, 0x0407 and user language 0x0407, slot 2 holds index 0 and slot 1 index 1, and
        // index 1 is returned.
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
    // The high bit tells the two kinds of target apart: 0x80000030 is a subdirectory at 0x30,
    // while 0x00000120 is a data entry at 0x120.
    if (!(target & pe::resourceHighBit))
        return std::nullopt;
    return target & ~pe::resourceHighBit;
}

} // namespace

// The signature at peHeader is not compared here; the fields are read at fixed distances from it.
Found<Region> findPeVersionResource(ModuleBytes& bytes, std::uint64_t peHeader, std::uint16_t userLanguage)
{
    using R = Found<Region>;
    const auto file = bytes.whole();
    const std::uint64_t fileHeader = peHeader + pe::fileHeaderOffset;
    const auto sectionCount = file.u16(fileHeader + pe::numberOfSections);
    const auto optionalSize = file.u16(fileHeader + pe::sizeOfOptionalHeader);
    const std::uint64_t optional = peHeader + pe::optionalHeaderOffset;
    const auto magic = file.u16(optional);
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
    // For PE32 this is 96 + 2 * 8 = 112, so the optional header must be at least 120 bytes long;
    // for PE32+ it is 128, and 136 bytes are needed.
    const std::uint32_t resourceEntryAt = directoriesAt + pe::resourceDirectoryIndex * pe::dataDirectorySize;
    const auto rvaCount = file.u32(optional + rvaCountAt);
    const auto headersSize = file.u32(optional + pe::sizeOfHeaders);
    if (!rvaCount || !headersSize || *optionalSize < resourceEntryAt + pe::dataDirectorySize)
        return R::none("truncated PE optional header");
    // The header may hold fewer directories than its size has room for; the count must be at least
    // 3 for index 2 to exist.
    if (*rvaCount <= pe::resourceDirectoryIndex)
        return R::none("no resource directory");
    const auto resourceRva = file.u32(optional + resourceEntryAt);
    if (!resourceRva)
        return R::none("truncated PE optional header");
    if (*resourceRva == 0)
        return R::none("no resource directory");

    // The section table follows the optional header at its declared size, which may differ from
    // the size of the known fields.
    PeImage image(bytes, optional + *optionalSize, *sectionCount, *headersSize);
    // The tree is bounded by the end of the section's raw data; the size in the data directory is
    // not used.
    const auto tree = image.rangeOf(*resourceRva);
    if (!tree)
        return R::none("resource directory outside the file");

    // Exactly three levels, type, name and language, so a directory that points back
    // at itself or its parent cannot lead the walk round in circles.
    auto types = ResourceDirectory::at(*tree, 0);
    if (!types)
        return R::none("resource directory outside its section");
    const auto typeIndex = types->findId(format::rtVersion);
    if (!typeIndex)
        return R::none("no version resource");
    const auto namesAt = types->target(*typeIndex);
    if (!namesAt || !subdirectory(*namesAt))
        return R::none("malformed resource directory");

    auto names = ResourceDirectory::at(*tree, *subdirectory(*namesAt));
    if (!names)
        return R::none("resource directory outside its section");
    const auto nameIndex = names->findId(format::vsVersionInfo);
    if (!nameIndex)
        return R::none("no version resource");
    const auto languagesAt = names->target(*nameIndex);
    if (!languagesAt || !subdirectory(*languagesAt))
        return R::none("malformed resource directory");

    auto languages = ResourceDirectory::at(*tree, *subdirectory(*languagesAt));
    if (!languages)
        return R::none("resource directory outside its section");
    const auto languageIndex = pickLanguage(*languages, userLanguage);
    if (!languageIndex)
        return R::none("no version resource");
    const auto dataAt = languages->target(*languageIndex);
    // The test is the reverse of the two above: the third level must lead to data, and a further
    // subdirectory is refused.
    if (!dataAt || subdirectory(*dataAt))
        return R::none("malformed resource directory");

    const auto dataEntry = tree->sub(*dataAt, pe::resourceDataEntrySize);
    if (!dataEntry)
        return R::none("resource data entry outside its section");
    const auto dataRva = dataEntry->u32(pe::dataEntryRva);
    const auto dataSize = dataEntry->u32(pe::dataEntrySize);
    if (!dataRva || !dataSize)
        return R::none("resource data entry outside the file");
    // Bounded by the file, not the section: a block that runs past its section's raw data is still whole in
    // the file.
    const auto data = image.rangeOf(*dataRva);
    // The range supplies only the start; the length comes from the data entry. If raw data fills
    // 0x1200 to 0x1600, a resource of 0x200 bytes starting at 0x1500 ends at 0x1700 and is
    // accepted when the file reaches that far.
    const auto resource = data ? file.sub(data->offset(), *dataSize) : std::nullopt;
    if (!resource)
        return R::none("version resource outside the file");
    return *resource;
}

} // namespace tandrel
