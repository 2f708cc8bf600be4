// The VS_VERSIONINFO tree: its nodes, and the fixed file information its root holds.
#pragma once

#include "core/version/byte_reader.h"
#include "core/version/found.h"
#include "core/version/version_reader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tandrel {

// The block's own bytes tell its form: the 16-bit form puts the key's first
// character where the 32-bit form has wType, which is 0 or 1.
bool isSixteenBitBlock(const ByteReader& block);

// Text as the block holds it, up to its first NUL or its end: UTF-16 in the 32-bit form,
// Windows-1252 in the 16-bit one. UTF-8 out, U+FFFD for what does not decode, and never
// more than maxBytes, cut before a character that would not fit.
std::string decodeVersionText(const ByteReader& bytes, bool sixteenBit, std::size_t maxBytes);

// One node: its key, its value and the bytes its children take.
struct VersionNode {
    std::string key; // UTF-16 decoded to UTF-8 in the 32-bit form, single bytes in the 16-bit one
    ByteReader value; // what the node holds of its value: cut at its end when wValueLength says more
    // From the value to the node's end: a string's text whatever wValueLength and wType
    // say of it, since files count it in bytes or characters, with or without its NUL.
    ByteReader valueToEnd;
    ByteReader children;
    bool text = false; // wType 1: a string, whose wValueLength counts characters
};

// bytes: the node from its wLength on; the node is cut at the end of bytes when
// wLength claims more.
Found<VersionNode> readVersionNode(const ByteReader& bytes, bool sixteenBit);

// Calls visit for each child in order until it returns false. Empty when the children
// were walked whole, else why the walk stopped. A zero wLength ends the list: that is
// padding.
std::string_view forEachVersionNode(const ByteReader& children, bool sixteenBit,
                                    const std::function<bool(const VersionNode&)>& visit);

// block: the whole version resource. Only the root's value is looked at.
Found<FileVersion> readFixedFileVersion(const ByteReader& block);

struct FixedFileInfo {
    FileVersion file;
    FileVersion product;
    std::uint32_t flags = 0; // already masked by dwFileFlagsMask
    std::uint32_t fileOs = 0;
    std::uint32_t fileType = 0;
    std::uint32_t fileSubtype = 0;
};

// The whole of VS_FIXEDFILEINFO, which needs all of its 52 bytes, unlike the file
// version alone.
Found<FixedFileInfo> readFixedFileInfo(const ByteReader& block);

} // namespace tandrel
