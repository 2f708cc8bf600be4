/*
 * Composes version blocks and the executable images that carry them, byte by byte in memory, and
 * records where the fields landed. A block starts as options, becomes nested nodes from the leaves
 * up, and is then wrapped as a resource of a PE, NE or LE image. The writers grow a shared byte
 * vector, so its size often serves as the current file position and the order of resizes and
 * appends matters. Offsets are worked out beside the bytes rather than read back from them, so a
 * change of layout has to be made in both places.
 */
#include "module_builder.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>

namespace tandrel::fixture {

// Stores the low byte first, whatever the host's byte order. The buffer grows with zeros when the
// field lies past its end, so passing bytes.size() as the offset appends.
void put16(Bytes& bytes, std::size_t offset, std::uint16_t value)
{
    if (bytes.size() < offset + 2)
        bytes.resize(offset + 2);
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The low half goes first, and put16 does any growing: 0x00010000 becomes 00 00 01 00.
void put32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    put16(bytes, offset, static_cast<std::uint16_t>(value));
    put16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// Reads from the highest byte down, so each shift makes room for the next lower one. Unlike the
// writers it doesn't grow the buffer: at() throws std::out_of_range when the four bytes aren't all
// there.
std::uint32_t get32(const Bytes& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;)
        value = value << 8 | bytes.at(offset + i);
    return value;
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state that the write doesn't clear, so this one
    // test catches both.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

namespace {

// Aligns relative to the start of this vector. That is enough for a nested node, because its
// parent places it on a four-byte boundary too.
void padTo4(Bytes& bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

// The two arguments must be different vectors, since insert may not take a range from the
// container it grows.
void append(Bytes& bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// UTF-8 to UTF-16 in the 32-bit form; the bytes as they are in the 16-bit one.
Bytes textValue(const std::string& text, bool sixteenBit)
{
    Bytes out;
    if (sixteenBit) {
        out.assign(text.begin(), text.end());
        out.push_back(0);
        return out;
    }
    auto unit = [&](std::uint32_t u) {
        out.push_back(static_cast<std::uint8_t>(u));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        // The lead byte alone decides the length; the sequence isn't validated, so malformed input
        // still yields some unit.
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For C3 A9 that leaves 3, and the next byte makes it 3 << 6 | 0x29 = 0xE9.
        std::uint32_t c = length == 1 ? b : b & (0x3Fu >> (length - 1));
        // The second condition stops a sequence cut off by the end of the text from reading past
        // it.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            c = c << 6 | (static_cast<std::uint8_t>(text[i + k]) & 0x3F);
        i += length;
        // Code points above the 16-bit range need a surrogate pair. U+1F600 less 0x10000 is
        // 0xF600, which gives 0xD83D and then 0xDE00.
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    unit(0);
    return out;
}

// One node of the version tree in either form; valueLength in the units the form uses.
Bytes node(bool sixteenBit, const std::string& key, const Bytes& value, std::uint16_t valueLength,
           std::uint16_t type, const std::vector<Bytes>& children)
{
    // The 16-bit header is just the two lengths; the 32-bit one adds a type word. They stay zero
    // until the size is known.
    Bytes out(sixteenBit ? 4 : 6, 0);
    append(out, textValue(key, sixteenBit));
    padTo4(out);
    append(out, value);
    // Padding goes before each child and not after it, so a node's own length leaves out the gap
    // that follows it in its parent.
    for (const auto& child : children) {
        padTo4(out);
        append(out, child);
    }
    // Only now are the children in place, and the length covers them all. A 32-bit "Translation"
    // node with one pair has 6 + 24 = 30 bytes, padded to 32, plus 4 of value: 36. The field has
    // 16 bits, so a node must stay below 64 KiB.
    put16(out, 0, static_cast<std::uint16_t>(out.size()));
    put16(out, 2, valueLength);
    if (!sixteenBit)
        put16(out, 4, type);
    return out;
}

} // namespace

VersionBlockImage buildVersionBlock(const BlockOptions& o)
{
    const FileVersion product = o.product.value_or(o.file);
    Bytes fixed(fixedInfoSize, 0);
    put32(fixed, 0, 0xFEEF04BD);
    put32(fixed, 4, 0x00010000);
    // Two 16-bit parts share each double word, the more significant one on top: 4.0.1500.1 is
    // stored as 0x00040000 and 0x05DC0001.
    put32(fixed, 8, std::uint32_t{o.file.major} << 16 | o.file.minor);
    put32(fixed, 12, std::uint32_t{o.file.release} << 16 | o.file.build);
    put32(fixed, 16, std::uint32_t{product.major} << 16 | product.minor);
    put32(fixed, 20, std::uint32_t{product.release} << 16 | product.build);
    put32(fixed, 24, o.flagsMask);
    put32(fixed, 28, o.flags);
    put32(fixed, 32, o.fileOs != 0 ? o.fileOs : o.sixteenBit ? 0x00000001 : 0x00040004);
    put32(fixed, 36, o.fileType);

    const bool s = o.sixteenBit;
    auto stringNode = [&](const std::string& name, const std::string& text) {
        const Bytes value = textValue(text, s);
        // The 32-bit form counts a string's value in 16-bit units with the terminator: "1.0"
        // counts 4, or 8 when the option asks for bytes. In the 16-bit form units and bytes are
        // the same.
        const std::size_t units = s || o.stringValueLengthInBytes ? value.size() : value.size() / 2;
        return node(s, name, value, static_cast<std::uint16_t>(units), 1, {});
    };
    // Given tables win, and o.strings is then ignored. The default string is made from the product
    // version, so it differs from the fixed file version when the two versions differ.
    std::vector<StringTable> tables = o.tables.value_or(std::vector<StringTable>{
        {.strings = o.strings.value_or(Strings{{"FileVersion", formatVersion(product)}})}});
    std::vector<Bytes> tableNodes;
    for (const auto& table : tables) {
        std::vector<Bytes> strings;
        for (const auto& [name, text] : table.strings)
            strings.push_back(stringNode(name, text));
        tableNodes.push_back(node(s, table.key, {}, 0, 1, strings));
    }
    // StringFileInfo has to be the first child when present: the offsets worked out below use
    // children.front() as its size.
    std::vector<Bytes> children;
    if (o.stringFileInfo)
        children.push_back(node(s, "StringFileInfo", {}, 0, 1, tableNodes));
    const auto translations =
        o.translations.value_or(std::vector<std::pair<std::uint16_t, std::uint16_t>>{{0x0409, 0x04B0}});
    if (!translations.empty()) {
        Bytes translation;
        for (const auto& [language, codePage] : translations) {
            // Writing at the current size appends, so each pair takes four bytes, language first.
            put16(translation, translation.size(), language);
            put16(translation, translation.size(), codePage);
        }
        // The translation is binary data, type 0, so its length is in bytes in both forms, unlike
        // that of a string.
        children.push_back(node(
            s, "VarFileInfo", {}, 0, 1,
            {node(s, "Translation", translation, static_cast<std::uint16_t>(translation.size()), 0, {})}));
    }

    VersionBlockImage image;
    // A given valueLength changes only the field. The value written is still fixedInfoSize bytes
    // long, so the offsets below hold for a block with a false length as well.
    image.bytes = node(s, o.key, fixed, o.valueLength.value_or(fixedInfoSize), o.type, children);
    // The children follow the root's value, each on a four-byte boundary, in the order built.
    std::size_t at = fixedInfoOffset(o) + fixedInfoSize;
    const std::size_t header = s ? 4 : 6;
    // Repeats the arithmetic of node(): header, key with terminator, then padding. It finds the
    // first child of a node, or the value of a string node, as both follow the key. In the default
    // 32-bit block StringFileInfo is at 92, its table at 128, the string at 152 and its text at
    // 184. It counts one unit for each byte of the key, which holds for ASCII keys.
    auto childrenOf = [&](std::size_t nodeAt, const std::string& key) {
        return (nodeAt + header + (key.size() + 1) * (s ? 1 : 2) + 3) / 4 * 4;
    };
    if (o.stringFileInfo) {
        image.stringFileInfo = at;
        image.firstTable = childrenOf(at, "StringFileInfo");
        if (!tables.empty()) {
            image.firstString = childrenOf(image.firstTable, tables.front().key);
            if (!tables.front().strings.empty())
                image.firstStringValue = childrenOf(image.firstString, tables.front().strings.front().first);
        }
        at += children.front().size();
        // node() pads before the next child, so the end of StringFileInfo is rounded up the same
        // way to reach VarFileInfo.
        at = (at + 3) / 4 * 4;
    }
    if (!translations.empty())
        image.varFileInfo = at;
    return image;
}

Bytes versionBlock(const BlockOptions& o)
{
    return buildVersionBlock(o).bytes;
}

// Has to agree with the padding in node(). The default key takes 6 + 32 = 38 bytes in the 32-bit
// form, rounded up to 40, and 4 + 16 = 20 in the 16-bit one.
std::size_t fixedInfoOffset(const BlockOptions& o)
{
    const std::size_t header = o.sixteenBit ? 4 : 6;
    const std::size_t key = (o.key.size() + 1) * (o.sixteenBit ? 1 : 2);
    return (header + key + 3) / 4 * 4;
}

Bytes versionBlock32(const FileVersion& file)
{
    return versionBlock({.file = file});
}

Bytes versionBlock16(const FileVersion& file)
{
    return versionBlock({.file = file, .sixteenBit = true});
}

namespace {

// A multiple of the boundary stays as it is, and so does 0; 0x201 rounds up to 0x400 for 0x200.
// The boundary must not be 0.
std::size_t alignUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

// Where the first version resource (type 16, id 1) sits in its section.
struct VersionSlots {
    // These offsets count from the start of the section, not of the file; buildPe adds the
    // section's position.
    std::size_t typeEntry = 0;
    std::size_t nameEntry = 0;
    std::size_t languageEntry = 0;
    // Zero also means that none was found, which is unambiguous because the root directory
    // occupies offset 0.
    std::size_t dataEntry = 0;
};

// A name-level key: named entries sort before the ids, as the format wants them.
struct NameKey {
    std::optional<std::string> name;
    std::uint16_t id = 0;
    // The id plays no part in comparing two named keys, so resources with the same name fall into
    // one entry whatever their ids.
    bool operator<(const NameKey& other) const
    {
        if (name.has_value() != other.name.has_value())
            return name.has_value();
        return name ? *name < *other.name : id < other.id;
    }
};

// The resource tree: directories first, then the names, then the data entries, then
// the data, the way resource compilers lay it out.
Bytes resourceSection(const std::vector<Resource>& resources, std::uint32_t sectionRva, VersionSlots& slots)
{
    // The maps put types and names in ascending order. Languages keep the order in which they were
    // given, and repeated ones stay separate entries.
    std::map<std::uint16_t, std::map<NameKey, std::vector<const Resource*>>> tree;
    for (const auto& r : resources)
        tree[r.type][{r.name, r.name ? std::uint16_t{0} : r.id}].push_back(&r);

    // The whole size has to be known before anything is written, because directories point forward
    // to names and data entries. One unnamed resource needs three directories of 24 bytes, so its
    // data entry is at 72 and its data starts at 88.
    auto directorySize = [](std::size_t entries) { return 16 + 8 * entries; };
    std::size_t size = directorySize(tree.size());
    std::size_t namesSize = 0;
    for (const auto& [type, names] : tree) {
        size += directorySize(names.size());
        for (const auto& [key, languages] : names) {
            size += directorySize(languages.size());
            if (key.name)
                namesSize += 2 + 2 * key.name->size();
        }
    }
    std::size_t nextName = size;
    // A name takes a length word and two bytes for each character, so the names may end off a
    // four-byte boundary: after 72 + 6 = 78 the data entries start at 80.
    const std::size_t dataEntries = alignUp(size + namesSize, 4);
    size = dataEntries + 16 * resources.size();

    Bytes out(size, 0);
    std::size_t nextDirectory = directorySize(tree.size());
    std::size_t nextEntry = dataEntries;
    auto directory = [&](std::size_t at, std::size_t named, std::size_t ids) {
        put16(out, at + 12, static_cast<std::uint16_t>(named));
        put16(out, at + 14, static_cast<std::uint16_t>(ids));
    };

    directory(0, 0, tree.size());
    std::size_t typeSlot = 16;
    for (const auto& [type, names] : tree) {
        // Directories are handed out in the order of this walk: a type's name directory, then the
        // language directories of its names. The sizing pass above counted the same ones, so they
        // end where the names begin.
        const std::size_t namesAt = nextDirectory;
        nextDirectory += directorySize(names.size());
        put32(out, typeSlot, type);
        // The high bit says that the target is another directory. Targets count from the start of
        // the section.
        put32(out, typeSlot + 4, 0x80000000u | static_cast<std::uint32_t>(namesAt));
        typeSlot += 8;
        const auto named = static_cast<std::size_t>(std::count_if(
            names.begin(), names.end(), [](const auto& n) { return n.first.name.has_value(); }));
        directory(namesAt, named, names.size() - named);
        std::size_t nameSlot = namesAt + 16;
        for (const auto& [key, languages] : names) {
            const std::size_t languagesAt = nextDirectory;
            nextDirectory += directorySize(languages.size());
            if (key.name) {
                // The string has a length in characters and no terminator. Each byte is widened to
                // one unit, without the UTF-8 decoding that textValue does.
                put16(out, nextName, static_cast<std::uint16_t>(key.name->size()));
                for (std::size_t i = 0; i < key.name->size(); ++i)
                    put16(out, nextName + 2 + 2 * i, static_cast<std::uint8_t>((*key.name)[i]));
                // In the id field the high bit marks the offset of a name string instead of a
                // number.
                put32(out, nameSlot, 0x80000000u | static_cast<std::uint32_t>(nextName));
                nextName += 2 + 2 * key.name->size();
            } else {
                put32(out, nameSlot, key.id);
            }
            put32(out, nameSlot + 4, 0x80000000u | static_cast<std::uint32_t>(languagesAt));
            nameSlot += 8;
            directory(languagesAt, 0, languages.size());
            std::size_t languageSlot = languagesAt + 16;
            for (const Resource* r : languages) {
                // Keeps the first match only. typeSlot and nameSlot have already moved on, hence
                // the steps back by 8, while languageSlot still points at this entry.
                if (type == 16 && !key.name && key.id == 1 && slots.dataEntry == 0)
                    slots = {typeSlot - 8, nameSlot - 8, languageSlot, nextEntry};
                put32(out, languageSlot, r->language);
                // Without the high bit the target is a data entry, which ends the descent.
                put32(out, languageSlot + 4, static_cast<std::uint32_t>(nextEntry));
                languageSlot += 8;
                padTo4(out);
                const std::size_t dataAt = out.size();
                append(out, r->data);
                // Unlike the tree's other offsets this is an RVA, the only thing in the section
                // that depends on sectionRva. The size is therefore the same for any RVA.
                put32(out, nextEntry, sectionRva + static_cast<std::uint32_t>(dataAt));
                put32(out, nextEntry + 4, static_cast<std::uint32_t>(r->data.size()));
                nextEntry += 16;
            }
        }
    }
    return out;
}

void dosStub(Bytes& bytes, std::uint32_t newHeader)
{
    // Only ever grows the buffer; bytes already there are kept. The double word at 0x3C tells a
    // loader where the newer header starts.
    bytes.resize(std::max<std::size_t>(bytes.size(), newHeader), 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put16(bytes, 0x18, 0x40); // relocations at 0x40: a new-style executable
    put32(bytes, 0x3C, newHeader);
}

} // namespace

PeImage buildPe(const PeOptions& o)
{
    constexpr std::uint32_t fileAlignment = 0x200;
    constexpr std::uint32_t sectionAlignment = 0x1000;
    PeImage image;
    Bytes& b = image.bytes;
    image.peHeader = 0x80;
    dosStub(b, 0x80);

    const bool hasResources = !o.resources.empty();
    const std::uint16_t sectionCount = hasResources ? 2 : 1;
    // The fixed part is 112 or 96 bytes, followed by 16 data directories of 8 bytes each.
    const std::uint16_t optionalSize = o.pe32Plus ? 240 : 224;
    put32(b, image.peHeader, 0x00004550);
    const std::size_t fileHeader = image.peHeader + 4;
    put16(b, fileHeader, o.machine.value_or(o.pe32Plus ? 0x8664 : 0x014C));
    put32(b, fileHeader + 4, o.timeStamp);
    image.numberOfSections = fileHeader + 2;
    image.sizeOfOptionalHeader = fileHeader + 16;
    put16(b, image.numberOfSections, sectionCount);
    put16(b, image.sizeOfOptionalHeader, optionalSize);
    put16(b, fileHeader + 18, 0x2102); // executable, 32-bit words, DLL

    image.optionalHeader = fileHeader + 20;
    const std::size_t opt = image.optionalHeader;
    image.sectionTable = opt + optionalSize;
    // With default PE32 options and a resource, the section table starts at 0x178 and ends at
    // 0x1C8, so the headers take 0x200 bytes. headersRoom is added before rounding, so at least
    // that much is left free.
    const std::uint32_t headersSize = static_cast<std::uint32_t>(
        alignUp(image.sectionTable + 40 * sectionCount + o.headersRoom, fileAlignment));
    const std::uint32_t codeRaw = static_cast<std::uint32_t>(alignUp(o.codeSize, fileAlignment));
    VersionSlots slots;
    // This first pass supplies the section's size, from which the raw size and the image size
    // follow. Without resources it is empty and the image ends after the code.
    const Bytes rsrc = hasResources ? resourceSection(o.resources, 0, slots) : Bytes{};
    const std::uint32_t codeRva = sectionAlignment;
    const std::uint32_t rsrcRva = static_cast<std::uint32_t>(codeRva + alignUp(codeRaw, sectionAlignment));
    const std::uint32_t rsrcRaw = static_cast<std::uint32_t>(alignUp(rsrc.size(), fileAlignment));
    const std::uint32_t imageSize = static_cast<std::uint32_t>(rsrcRva + alignUp(rsrcRaw, sectionAlignment));
    // From here b has its full header size. The section lambda writes names by plain indexing,
    // which doesn't grow the vector.
    b.resize(headersSize, 0);

    put16(b, opt, o.pe32Plus ? 0x20B : 0x10B);
    put32(b, opt + 32, sectionAlignment);
    put32(b, opt + 36, fileAlignment);
    put16(b, opt + 40, 4); // operating system version 4.0
    put16(b, opt + 48, 4); // subsystem version 4.0
    put32(b, opt + 56, imageSize);
    image.sizeOfHeaders = opt + 60;
    put32(b, image.sizeOfHeaders, headersSize);
    put16(b, opt + 68, 2); // Windows GUI
    // The fields up to here have the same offsets in both forms. The four stack and heap sizes
    // before this one are 8 bytes wide in PE32+ and 4 in PE32, which makes the difference of 16.
    image.numberOfRvaAndSizes = opt + (o.pe32Plus ? 108 : 92);
    put32(b, image.numberOfRvaAndSizes, 16);

    auto section = [&](int index, const char* name, std::uint32_t rva, std::uint32_t virtualSize,
                       std::uint32_t raw, std::uint32_t rawAt, std::uint32_t flags) {
        const std::size_t s = image.sectionTable + 40 * static_cast<std::size_t>(index);
        // The name field has 8 bytes; a shorter name is filled up by the zeros already there.
        for (std::size_t i = 0; name[i] && i < 8; ++i)
            b[s + i] = static_cast<std::uint8_t>(name[i]);
        put32(b, s + 8, virtualSize);
        put32(b, s + 12, rva);
        put32(b, s + 16, raw);
        put32(b, s + 20, rawAt);
        put32(b, s + 36, flags);
    };
    section(0, ".text", codeRva, o.codeSize, codeRaw, headersSize, 0x60000020);
    // The code proper is filled with 0xCC and the alignment gap with zeros: a codeSize of 0x250
    // gives 0x250 bytes of fill and 0x1B0 zeros.
    b.resize(headersSize + std::min(codeRaw, o.codeSize), 0xCC);
    b.resize(headersSize + codeRaw, 0);
    if (hasResources) {
        // This equals b.size() at this point, so the append below lands exactly where the section
        // header says.
        const std::uint32_t rsrcAt = headersSize + codeRaw;
        section(1, ".rsrc", rsrcRva, static_cast<std::uint32_t>(rsrc.size()), rsrcRaw, rsrcAt, 0x40000040);
        image.resourceSizeOfRawData = image.sectionTable + 40 + 16;
        image.resourceDataDirectory = opt + (o.pe32Plus ? 112 : 96) + 2 * 8;
        put32(b, image.resourceDataDirectory, rsrcRva);
        put32(b, image.resourceDataDirectory + 4, static_cast<std::uint32_t>(rsrc.size()));
        // The section was laid out at RVA 0; data entries hold RVAs, so move them.
        Bytes placed = resourceSection(o.resources, rsrcRva, slots);
        placed.resize(rsrcRaw, 0);
        append(b, placed);
        image.resourceDirectory = rsrcAt;
        image.rootIdEntryCount = rsrcAt + 14;
        image.resourceRva = rsrcRva;
        // With no resource of type 16 and id 1 the entry offsets in the image stay 0. With default
        // options and a single version block they are 0x410, 0x428, 0x440 and 0x448 for type,
        // name, language and data.
        if (slots.dataEntry != 0) {
            image.typeEntry = rsrcAt + slots.typeEntry;
            image.typeEntryTarget = image.typeEntry + 4;
            image.nameEntry = rsrcAt + slots.nameEntry;
            image.nameEntryTarget = image.nameEntry + 4;
            image.languageEntry = rsrcAt + slots.languageEntry;
            image.languageEntryTarget = image.languageEntry + 4;
            image.dataEntry = rsrcAt + slots.dataEntry;
            image.dataEntrySizeField = image.dataEntry + 4;
        }
    }
    image.certificateDataDirectory = opt + (o.pe32Plus ? 112 : 96) + 4 * 8;
    if (o.certificateSize != 0) {
        // This directory holds a file offset, not an RVA. The size must be read before the resize
        // below; it is a multiple of 0x200, as every part before it is padded to that.
        put32(b, image.certificateDataDirectory, static_cast<std::uint32_t>(b.size()));
        put32(b, image.certificateDataDirectory + 4, o.certificateSize);
        b.resize(b.size() + o.certificateSize, 0x30);
    }
    return image;
}

Bytes pe32(const Bytes& block)
{
    return buildPe({.resources = {{.data = block}}}).bytes;
}

Bytes pe32Plus(const Bytes& block)
{
    return buildPe({.pe32Plus = true, .resources = {{.data = block}}}).bytes;
}

NeImage buildNe(const std::vector<Resource>& resources, std::uint16_t alignShift)
{
    NeImage image;
    Bytes& b = image.bytes;
    image.neHeader = 0x80;
    dosStub(b, 0x80);
    b.resize(image.neHeader + 0x40, 0);
    const std::size_t h = image.neHeader;
    b[h] = 'N';
    b[h + 1] = 'E';
    b[h + 2] = 5; // linker 5.10
    b[h + 3] = 10;
    put16(b, h + 0x0C, 0x8302); // a library with shared data
    put16(b, h + 0x32, 4); // segment alignment
    b[h + 0x36] = 2; // Windows
    put16(b, h + 0x3E, 0x030A); // expected Windows 3.10

    // One type record per resource keeps the table simple and still walks the list.
    image.resourceTable = h + 0x40;
    // The shift word, an 8-byte type record and a 12-byte name record for each resource, a zero
    // word that ends the types and a zero byte that ends the resource names. One resource makes 25
    // bytes.
    const std::size_t tableSize = 2 + resources.size() * (8 + 12) + 2 + 1;
    const std::size_t names = image.resourceTable + tableSize;
    const std::string moduleName = "\x04TEST";
    // The 3 bytes after the module name are its ordinal word and the zero that ends the name
    // table. With one resource and a shift of 4 the names start at 0xD9 and the data at 0xF0.
    const std::size_t dataStart = alignUp(names + moduleName.size() + 3, std::size_t{1} << alignShift);
    image.resourceTableField = h + 0x24;
    // The table offsets in this header count from the NE header, not from the start of the file.
    put16(b, image.resourceTableField, static_cast<std::uint16_t>(image.resourceTable - h));
    put16(b, h + 0x26, static_cast<std::uint16_t>(names - h));
    put16(b, h + 0x28, static_cast<std::uint16_t>(names + moduleName.size() + 3 - h));
    put16(b, h + 0x2A, static_cast<std::uint16_t>(names + moduleName.size() + 3 - h));
    put16(b, h + 0x04, static_cast<std::uint16_t>(names + moduleName.size() + 3 - h));
    // The zeros added here also serve as the terminators counted in tableSize.
    b.resize(dataStart, 0);
    put16(b, image.resourceTable, alignShift);
    std::size_t record = image.resourceTable + 2;
    std::size_t dataAt = dataStart;
    for (const auto& r : resources) {
        // Lengths and offsets are stored in units of 1 << alignShift: 0x123 bytes with a shift of
        // 4 round up to 0x130, which is 0x13 units. The exact size is lost.
        const std::size_t units = alignUp(r.data.size(), std::size_t{1} << alignShift) >> alignShift;
        // An offset of 0 means not found yet, as no record can lie at the start of the file; later
        // matches are passed over.
        if (r.type == 16 && r.id == 1 && image.versionNameInfo == 0) {
            image.versionTypeInfo = record;
            image.versionTypeCount = record + 2;
            image.versionNameInfo = record + 8;
            image.versionNameOffset = image.versionNameInfo;
            image.versionNameLength = image.versionNameInfo + 2;
        }
        // The high bit marks a number rather than the offset of a name, so type 16 is stored as
        // 0x8010.
        put16(b, record, static_cast<std::uint16_t>(0x8000 | r.type));
        put16(b, record + 2, 1);
        put16(b, record + 8, static_cast<std::uint16_t>(dataAt >> alignShift));
        put16(b, record + 10, static_cast<std::uint16_t>(units));
        put16(b, record + 12, 0x0030);
        put16(b, record + 14, static_cast<std::uint16_t>(0x8000 | r.id));
        record += 20;
        // Pads the previous resource up to its unit boundary, so that this one starts at the
        // offset just recorded. The last one is padded after the loop.
        b.resize(dataAt, 0);
        append(b, r.data);
        dataAt += units << alignShift;
    }
    b.resize(dataAt, 0);
    std::copy(moduleName.begin(), moduleName.end(), b.begin() + static_cast<std::ptrdiff_t>(names));
    return image;
}

Bytes ne(const Bytes& block)
{
    return buildNe({{.data = block}}).bytes;
}

LeImage buildLe(const Bytes& block, bool lx)
{
    LeImage image;
    Bytes& b = image.bytes;
    image.leHeader = 0x80;
    dosStub(b, 0x80);
    const std::size_t h = image.leHeader;
    image.winResOffset = h + 0xB8;
    image.winResLength = h + 0xBC;
    b.resize(h + 0xC4, 0);
    b[h] = 'L';
    b[h + 1] = lx ? 'X' : 'E';
    put16(b, h + 0x08, 2); // 80386
    put16(b, h + 0x0A, lx ? 1 : 4); // OS/2, or Windows 386
    put32(b, h + 0x10, 0x00038000); // a virtual device driver
    put32(b, h + 0x28, 0x1000); // page size
    put16(b, h + 0xC2, 0x0400); // DDK 4.0
    // A little of the driver's body sits between the header and the resource.
    b.resize(0x400, 0x90);
    // Without a block the two header fields and the image's record offsets stay 0.
    if (!block.empty()) {
        image.resourceRecord = b.size();
        const std::size_t r = image.resourceRecord;
        // The record is 12 bytes: a 0xFF marker and type word, another marker and id word, a flags
        // word and the size. It starts at 0x400, so the block follows at 0x40C.
        b.resize(r + 12, 0);
        b[r] = 0xFF;
        put16(b, r + 1, 16);
        image.recordType = r + 1;
        b[r + 3] = 0xFF;
        put16(b, r + 4, 1);
        put16(b, r + 6, 0x0030);
        image.recordSize = r + 8;
        put32(b, image.recordSize, static_cast<std::uint32_t>(block.size()));
        image.block = b.size();
        append(b, block);
        put32(b, image.winResOffset, static_cast<std::uint32_t>(r));
        // This length covers the record as well, whereas the record's own size field counts the
        // block alone.
        put32(b, image.winResLength, static_cast<std::uint32_t>(12 + block.size()));
    }
    // Leaves at least 0x100 bytes of filler after the resource, so it doesn't end the file.
    // Without a block the image is 0x600 bytes long.
    b.resize(alignUp(b.size() + 0x100, 0x200), 0x90);
    return image;
}

Bytes le(const Bytes& block)
{
    return buildLe(block).bytes;
}

void writeSampleModules(const std::string& dir)
{
    // All images are built in memory before the first file is written. control.ocx has a file
    // version that differs from its product version, and its FileVersion string shows the latter,
    // 6.1.0.0.
    const struct {
        const char* name;
        Bytes bytes;
    } samples[] = {
        {"Setup.EXE", pe32(versionBlock32({4, 0, 1500, 1}))},
        {"control.ocx",
         pe32Plus(versionBlock({.file = {6, 1, 7601, 17514}, .product = tandrel::FileVersion{6, 1, 0, 0}}))},
        {"kernel.dll", ne(versionBlock16({3, 10, 0, 103}))},
        {"display.drv", ne(versionBlock16({4, 0, 0, 950}))},
        {"vmm.vxd", le(versionBlock16({4, 0, 0, 950}))},
        {"readme.dll",
         Bytes{'N', 'o', ' ', 'v', 'e', 'r', 's', 'i', 'o', 'n', ' ', 'h', 'e', 'r', 'e', '.', '\n'}},
    };
    // The folder must already exist. Existing files of the same names are replaced, and the first
    // failed write throws, leaving the earlier files in place.
    for (const auto& s : samples)
        writeFile(dir + "/" + s.name, s.bytes);
}

} // namespace tandrel::fixture
