// Any bytes through the details reader: no crash, no hang, no read outside them; the
// version it reports is the version reader's, and every string is short, valid UTF-8.
#include "core/version/module_details.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Reads the string one sequence at a time: the lead byte gives the length, and the bytes after it
// must have the form 10xxxxxx. 0xE2, for instance, masks to 0xE0 and so asks for two more bytes.
bool validUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80 ? 1
            : (b & 0xE0) == 0xC0       ? 2
            : (b & 0xF0) == 0xE0       ? 3
            : (b & 0xF8) == 0xF0       ? 4
                                       : 0;
        // A stray continuation byte such as 0x80 matches no lead pattern and gives 0. The length
        // test keeps s[i + k] below inside the string when a sequence is cut short at its end.
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const tandrel::MemorySource source(data, size);
    for (const std::uint16_t language : {std::uint16_t{0x0409}, std::uint16_t{0x0407}}) {
        const auto details = tandrel::readModuleDetails(source, language);
        const auto version = tandrel::readModuleVersion(source, language);
        // Both readers get the same bytes and language, so they must agree on failures too, down
        // to the reason.
        if (details.version.value != version.value || details.version.reason != version.reason)
            __builtin_trap();
        if ((!details.kind && details.kind.reason.empty()) || (!details.fixed && details.fixed.reason.empty())
            || (!details.strings && details.strings.reason.empty()))
            __builtin_trap(); // a part without a value always says why
        // The flag may be set only when both the version and the strings were read.
        if (details.fileVersionDiffers && !(details.version && details.strings))
            __builtin_trap();
        if (details.strings) {
            for (const auto& field : tandrel::stringFields) {
                const std::string& value = (*details.strings).*field.member;
                // The limit counts bytes, not characters.
                if (value.size() > tandrel::maxStringBytes || !validUtf8(value))
                    __builtin_trap();
            }
        }
        if (details.kind)
            (void)tandrel::machineName(*details.kind);
    }
    return 0;
}
