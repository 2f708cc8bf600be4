// Windows language ids for the user's locale, which pick among the languages of a
// module's version resource.
#pragma once

#include <cstdint>
#include <string_view>

namespace tandrel {

// The Windows language id for a locale name such as "de_DE.UTF-8"; 0x0409 when unknown.
std::uint16_t languageIdForLocale(std::string_view localeName);

// The language id of the locale in force: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty; on Windows the user's UI language.
std::uint16_t userLanguageId();

} // namespace tandrel
