/*
 * Takes the id unchanged from Windows, consulting no environment variables.
 */
#include "core/language_id.h"

#include <windows.h>

namespace tandrel {

std::uint16_t userLanguageId()
{
    return GetUserDefaultUILanguage();
}

} // namespace tandrel
