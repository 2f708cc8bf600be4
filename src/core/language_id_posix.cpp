#include "core/language_id.h"

#include <cstdlib>

namespace tandrel {

std::uint16_t userLanguageId()
{
    // Plain getenv, no setlocale: the scan may ask from several threads at once.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return languageIdForLocale(value);
    }
    return languageIdForLocale("C");
}

} // namespace tandrel
