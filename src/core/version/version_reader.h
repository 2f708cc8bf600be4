// Finds the fixed file version in the version resource of a PE, NE or LE module.
#pragma once

#include "core/fs.h"
#include "core/version/byte_reader.h"
#include "core/version/found.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tandrel {

struct FileVersion {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t release = 0;
    std::uint16_t build = 0;
    bool operator==(const FileVersion&) const = default;
};

// userLanguage is a Windows language id (0x0409 for US English), used to pick among
// the languages of the version resource the way the system does. Without a version
// the result says why ("not a module", ...).
Found<FileVersion> readFileVersion(const std::string& path, std::uint16_t userLanguage);
// The same over a file already open: what the path names, when it is a regular file.
Found<FileVersion> readFileVersion(const fs::ModuleFile& file, std::uint16_t userLanguage);

// The same over any source of bytes, so that the fuzzer and the tests need no files.
Found<FileVersion> readModuleVersion(const ByteSource& source, std::uint16_t userLanguage);

class ModuleBytes;

// The version resource's bytes, as much of them as a block can use (64 KiB): the one
// allocation of a read. The details read the same block as the version does.
Found<std::vector<std::uint8_t>> readVersionBlock(ModuleBytes& bytes, std::uint16_t userLanguage);

// A module file as a source of bytes.
class FileSource : public ByteSource {
public:
    explicit FileSource(const fs::ModuleFile& file) : file_(file) {}
    std::uint64_t size() const override { return file_.size(); }
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t n) const override
    {
        return file_.readAt(offset, buffer, n);
    }

private:
    const fs::ModuleFile& file_;
};

// "%d.%d.%d.%d": major, minor, release, build.
std::string formatVersion(const FileVersion& version);

} // namespace tandrel
