// Any bytes through the version reader: it must neither crash, hang, nor read outside them.
#include "core/version/version_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const tandrel::MemorySource source(data, size);
    // Two user languages, so that both ends of the language choice are walked.
    const auto us = tandrel::readModuleVersion(source, 0x0409);
    const auto german = tandrel::readModuleVersion(source, 0x0407);
    if (!us && us.reason.empty())
        __builtin_trap(); // a lookup without a version always says why
    (void)german;
    return 0;
}
