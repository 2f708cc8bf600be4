/*
 * Turns a POSIX-style locale name into a 16-bit Windows language id. The name is cut down to
 * language and country, the pair is looked up among the country exceptions, then the language
 * alone in the general table, and US English is the last resort.
 */
#include "core/language_id.h"

#include "core/text.h"

#include <array>
#include <string>

namespace tandrel {

namespace {

struct LanguageId {
    std::string_view language;
    std::uint16_t id; // with the language's primary sublanguage
};

// The size must equal the number of rows: a larger one would add entries with an empty language
// and id 0, which an empty locale name would match.
constexpr std::array<LanguageId, 52> languages{{
    {"af", 0x0436}, {"ar", 0x0401}, {"be", 0x0423}, {"bg", 0x0402}, {"ca", 0x0403}, {"cs", 0x0405},
    {"cy", 0x0452}, {"da", 0x0406}, {"de", 0x0407}, {"el", 0x0408}, {"en", 0x0409}, {"es", 0x040A},
    {"et", 0x0425}, {"eu", 0x042D}, {"fa", 0x0429}, {"fi", 0x040B}, {"fr", 0x040C}, {"ga", 0x083C},
    {"gl", 0x0456}, {"he", 0x040D}, {"hi", 0x0439}, {"hr", 0x041A}, {"hu", 0x040E}, {"hy", 0x042B},
    {"id", 0x0421}, {"is", 0x040F}, {"it", 0x0410}, {"ja", 0x0411}, {"ka", 0x0437}, {"kk", 0x043F},
    {"ko", 0x0412}, {"lt", 0x0427}, {"lv", 0x0426}, {"mk", 0x042F}, {"ms", 0x043E}, {"nb", 0x0414},
    {"nl", 0x0413}, {"nn", 0x0814}, {"no", 0x0414}, {"pl", 0x0415}, {"pt", 0x0416}, {"ro", 0x0418},
    {"ru", 0x0419}, {"sk", 0x041B}, {"sl", 0x0424}, {"sq", 0x041C}, {"sv", 0x041D}, {"th", 0x041E},
    {"tr", 0x041F}, {"uk", 0x0422}, {"vi", 0x042A}, {"zh", 0x0804},
}};

// Countries whose language id is not the language's first one.
struct CountryId {
    // Spelled exactly as the lookup builds it, language in lower case and country in upper case.
    std::string_view locale;
    std::uint16_t id;
};

constexpr std::array<CountryId, 22> countries{{
    {"de_AT", 0x0C07}, {"de_CH", 0x0807}, {"de_LI", 0x1407}, {"de_LU", 0x1007}, {"en_AU", 0x0C09},
    {"en_CA", 0x1009}, {"en_GB", 0x0809}, {"en_IE", 0x1809}, {"en_NZ", 0x1409}, {"es_ES", 0x0C0A},
    {"es_MX", 0x080A}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"it_CH", 0x0810},
    {"nl_BE", 0x0813}, {"pt_PT", 0x0816}, {"sv_FI", 0x081D}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004},
    {"zh_TW", 0x0404}, {"zh_MO", 0x1404},
}};

} // namespace

std::uint16_t languageIdForLocale(std::string_view localeName)
{
    // "ll_CC.codeset@modifier": only the language and the country count.
    const auto cut = localeName.find_first_of(".@");
    // With neither mark present cut is npos, and substr keeps the whole name.
    const std::string_view name = localeName.substr(0, cut);
    const auto underscore = name.find('_');
    const std::string language = lowerAscii(name.substr(0, underscore));
    if (underscore != std::string_view::npos) {
        // Only the language is lower-cased: "DE_AT.UTF-8" becomes "de_AT" and gives 0x0C07, while
        // "de_at" misses here and gets plain German, 0x0407.
        const std::string locale = language + '_' + std::string(name.substr(underscore + 1));
        for (const auto& country : countries) {
            if (country.locale == locale)
                return country.id;
        }
    }
    for (const auto& entry : languages) {
        if (entry.language == language)
            return entry.id;
    }
    // Reached by "C", an empty name, or "de-AT", whose hyphen leaves it unsplit.
    return 0x0409;
}

} // namespace tandrel
