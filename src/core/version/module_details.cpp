/*
 * Gathers what a module says about itself, its format, machine, signature and version resource,
 * and puts the numeric codes into words. readFileDetails wraps the file as a source for
 * readModuleDetails, which finds the kind from the headers and then parses one version block into
 * the fixed version, the fixed fields and the strings. Each result carries its own reason when
 * missing, so a failure in one need not hide the others. The naming functions below work on plain
 * values and need no file.
 */
#include "core/version/module_details.h"

#include "core/text.h"
#include "core/version/module_bytes.h"
#include "core/version/module_format.h"
#include "core/version/new_header.h"

#include <cstdio>

namespace tandrel {

namespace {

namespace pe = format::pe;

Found<ModuleKind> readPeKind(ModuleBytes& bytes, std::uint64_t peHeader)
{
    using R = Found<ModuleKind>;
    const auto file = bytes.whole();
    const std::uint64_t fileHeader = peHeader + pe::fileHeaderOffset;
    const auto machine = file.u16(fileHeader + pe::machine);
    const auto stamp = file.u32(fileHeader + pe::timeDateStamp);
    const auto optionalSize = file.u16(fileHeader + pe::sizeOfOptionalHeader);
    const std::uint64_t optional = peHeader + pe::optionalHeaderOffset;
    const auto magic = file.u16(optional);
    // All four fields are needed; one that the file no longer holds leaves its optional empty. A
    // certificate entry that cannot be read is no failure and only leaves the signature
    // unreported.
    if (!machine || !stamp || !optionalSize || !magic)
        return R::none("truncated PE header");
    ModuleKind kind;
    if (*magic == pe::magicPe32)
        kind.format = ModuleFormat::pe32;
    else if (*magic == pe::magicPe32Plus)
        kind.format = ModuleFormat::pe32Plus;
    else
        return R::none("unknown PE optional header");
    kind.machine = *machine;
    kind.timeStamp = *stamp;

    // PE32+ has wider address and size fields in its optional header, so the directory count and
    // the table after it lie further on than in PE32.
    const bool plus = kind.format == ModuleFormat::pe32Plus;
    const std::uint32_t directoriesAt = plus ? pe::dataDirectoriesPe32Plus : pe::dataDirectoriesPe32;
    const auto rvaCount =
        file.u32(optional + (plus ? pe::numberOfRvaAndSizesPe32Plus : pe::numberOfRvaAndSizesPe32));
    const std::uint32_t entryAt = directoriesAt + pe::certificateDirectoryIndex * pe::dataDirectorySize;
    // The index counts from zero, so the count must be greater than it, and the optional header
    // must be long enough to hold the whole entry. In PE32 the table starts at 96, so entry 4 lies
    // at 96 + 4 * 8 = 128 and needs a header of at least 136 bytes.
    if (rvaCount && *rvaCount > pe::certificateDirectoryIndex
        && *optionalSize >= entryAt + pe::dataDirectorySize) {
        // Unlike the other directories, this one gives an offset in the file and not an address in
        // the loaded image, so it can be held against the file directly.
        const auto offset = file.u32(optional + entryAt + pe::dataDirectoryAddress);
        const auto size = file.u32(optional + entryAt + pe::dataDirectoryLength);
        // A table that points outside the file is no signature, whatever the header says.
        kind.certificate = offset && size && *offset != 0 && *size != 0 && file.contains(*offset, *size);
    }
    return kind;
}

Found<ModuleKind> readModuleKind(ModuleBytes& bytes)
{
    const auto header = findNewHeader(bytes.whole());
    if (!header)
        return Found<ModuleKind>::none(header.reason);
    ModuleKind kind;
    // NE and LE modules are done with the format alone; machine and time stamp are read only for
    // PE, where the header's offset leads on to them.
    switch (header->kind) {
    case NewHeader::Kind::ne: kind.format = ModuleFormat::ne; return kind;
    case NewHeader::Kind::le: kind.format = ModuleFormat::le; return kind;
    case NewHeader::Kind::pe: break;
    }
    return readPeKind(bytes, header->offset);
}

std::string hex(std::uint32_t value, int digits)
{
    char text[16];
    // digits is a least width, filled with zeros: 0x200 with 4 digits gives "0x0200". A longer
    // value is printed whole, and eight digits are the most 32 bits need.
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

} // namespace

ModuleDetails readModuleDetails(const ByteSource& source, std::uint16_t userLanguage)
{
    // One ModuleBytes serves both the header walk and the search for the version block, so the
    // second finds the start of the file already read.
    ModuleBytes bytes(source);
    ModuleDetails details;
    // Kept apart from the version, so a module without a version block still shows its format and
    // machine.
    details.kind = readModuleKind(bytes);
    const auto block = readVersionBlock(bytes, userLanguage);
    if (!block) {
        // All three parts come from the same block, so they share the reason why it is missing.
        details.version = Found<FileVersion>::none(block.reason);
        details.fixed = Found<FixedFileInfo>::none(block.reason);
        details.strings = Found<StringInfo>::none(block.reason);
        return details;
    }
    // The reader only points at the block's bytes, so block has to stay alive while the three
    // parsers run.
    const ByteReader reader(block->data(), block->size());
    details.version = readFixedFileVersion(reader);
    details.fixed = readFixedFileInfo(reader);
    details.strings = readStringInfo(reader);
    if (details.version && details.strings) {
        // The strings may state another version than the fixed fields. The two are compared only
        // when both exist and the text parses as a version; otherwise the flag keeps its initial
        // value.
        const auto stated = parseVersionString(details.strings->fileVersion);
        if (stated)
            details.fileVersionDiffers = !(*stated == *details.version);
    }
    return details;
}

ModuleDetails readFileDetails(const fs::ModuleFile& file, std::uint16_t userLanguage)
{
    // Read before the system is asked anything, as the version is: a folder, FIFO or socket
    // fails its first read.
    ModuleDetails details = readModuleDetails(FileSource(file), userLanguage);
    // The system is asked only when no version was found, which spares the call for modules that
    // have one. A regular file without a version keeps the reasons found while parsing.
    if (!details.version && !file.status().isRegular) {
        // Clears whatever the failed reads left, so that all four parts give the same reason.
        details = {};
        details.version = Found<FileVersion>::none("not a regular file");
        details.kind = Found<ModuleKind>::none("not a regular file");
        details.fixed = Found<FixedFileInfo>::none("not a regular file");
        details.strings = Found<StringInfo>::none("not a regular file");
    }
    return details;
}

std::string formatName(ModuleFormat format)
{
    switch (format) {
    case ModuleFormat::pe32: return "PE32";
    case ModuleFormat::pe32Plus: return "PE32+";
    case ModuleFormat::ne: return "NE";
    case ModuleFormat::le: return "LE";
    }
    // Reached only by a value that is none of the enumerators. With no default label, a compiler
    // can point out a format added later and not named here.
    return {};
}

std::string machineName(const ModuleKind& kind)
{
    // The format decides first, since readModuleKind sets no machine for NE and LE; only the PE
    // formats reach the machine codes below.
    if (kind.format == ModuleFormat::ne)
        return "16-bit";
    if (kind.format == ModuleFormat::le)
        return "VxD";
    switch (kind.machine) {
    case pe::machineI386: return "i386";
    case pe::machineAmd64: return "AMD64";
    case pe::machineArm64: return "ARM64";
    case pe::machineArm:
    case pe::machineArmThumb2: return "ARM";
    default: return hex(kind.machine, 4);
    }
}

std::vector<std::string> fileFlagNames(std::uint32_t flags)
{
    namespace vs = format::vs;
    std::vector<std::string> names;
    // The order here is the order of the names in the result, whichever bits are set. A bit not
    // listed adds nothing, and flags with none of these give an empty list.
    const std::pair<std::uint32_t, const char*> known[] = {
        {vs::flagDebug, "debug"},
        {vs::flagPrerelease, "prerelease"},
        {vs::flagPatched, "patched"},
        {vs::flagPrivateBuild, "private build"},
        {vs::flagSpecialBuild, "special build"},
    };
    for (const auto& [bit, name] : known) {
        if (flags & bit)
            names.emplace_back(name);
    }
    return names;
}

std::string fileOsName(std::uint32_t fileOs)
{
    namespace vs = format::vs;
    // The value is matched whole and not bit by bit, since it joins a system with the windowing
    // layer on it. A pair not listed is shown as its number, eight digits wide, so nothing is
    // lost.
    switch (fileOs) {
    case 0: return "unknown";
    case vs::osWindows16: return "Windows 3.x";
    case vs::osWindows32: return "Windows (32-bit)";
    case vs::osDosWindows16: return "DOS, Windows 3.x";
    case vs::osDosWindows32: return "DOS, Windows (32-bit)";
    case vs::osNt:
    case vs::osNtWindows32: return "Windows NT";
    case vs::osOs216Pm16: return "OS/2 (16-bit), Presentation Manager";
    case vs::osOs232Pm32: return "OS/2 (32-bit), Presentation Manager";
    default: return hex(fileOs, 8);
    }
}

std::string fileTypeName(std::uint32_t fileType)
{
    namespace vs = format::vs;
    switch (fileType) {
    case vs::typeApplication: return "application";
    case vs::typeDll: return "DLL";
    case vs::typeDriver: return "driver";
    case vs::typeFont: return "font";
    case vs::typeVxd: return "VxD";
    case vs::typeStaticLibrary: return "static library";
    // Here a code without a name is not shown as a number, unlike in fileOsName.
    default: return "unknown";
    }
}

std::string utcTimeText(std::uint32_t secondsSince1970)
{
    // The unsigned count widens to 64 bits, so it is never taken for a time before 1970: 0 gives
    // "1970-01-01 00:00:00 UTC", and the largest value falls in 2106. The year thus has four
    // digits and the text 23 characters, well within the buffer.
    const UtcTime t = utcTimeOf(secondsSince1970);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld UTC",
                  static_cast<long long>(t.year), static_cast<long long>(t.month),
                  static_cast<long long>(t.day), static_cast<long long>(t.hour),
                  static_cast<long long>(t.minute), static_cast<long long>(t.second));
    return text;
}

} // namespace tandrel
