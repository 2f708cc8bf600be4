/*
 * Checks how a locale name becomes a 16-bit Windows language identifier, and which environment
 * variable supplies that name for the user. Both tests walk a table and print the failing row's
 * input. The second goes through the process environment, so its rows run in turn on the same
 * three variables.
 */
#include "core/language_id.h"
#include "support/environment.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(LanguageId, OfTheLocaleName)
{
    // The low ten bits hold the language and the upper six its regional form: 0x0407 and 0x0C07
    // are both language 7, with forms 1 and 3. Encoding and modifier do not count, nor does case,
    // and an unknown name falls back to 0x0409.
    const struct {
        const char* locale;
        std::uint16_t id;
    } cases[] = {
        {"de_DE.UTF-8", 0x0407},
        {"de_AT.UTF-8", 0x0C07},
        {"en_US.UTF-8", 0x0409},
        {"en_GB", 0x0809},
        {"fr_FR.UTF-8@euro", 0x040C},
        {"fr", 0x040C},
        {"ja_JP.eucJP", 0x0411},
        {"pt_BR.UTF-8", 0x0416},
        {"pt_PT.UTF-8", 0x0816},
        {"zh_TW.UTF-8", 0x0404},
        {"zh_CN.UTF-8", 0x0804},
        {"nb_NO.UTF-8", 0x0414},
        {"IT_CH", 0x0810},
        {"C", 0x0409},
        {"POSIX", 0x0409},
        {"C.UTF-8", 0x0409},
        {"", 0x0409},
        {"xx_YY", 0x0409},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageIdForLocale(c.locale), c.id) << c.locale;
}

TEST(LanguageId, OfTheUserFromLcAllThenLcMessagesThenLang)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows takes the user's UI language, not the locale variables";
#endif
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::uint16_t id;
    } cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8", 0x0407},
        {nullptr, "fr_FR.UTF-8", "ja_JP.UTF-8", 0x040C},
        {"", "fr_FR.UTF-8", "ja_JP.UTF-8", 0x040C}, // set but empty counts as not set
        {nullptr, nullptr, "ja_JP.UTF-8", 0x0411},
        {nullptr, "", "ja_JP.UTF-8", 0x0411},
        {nullptr, nullptr, nullptr, 0x0409},
    };
    test::ScopedEnvironment lcAll("LC_ALL", nullptr);
    test::ScopedEnvironment lcMessages("LC_MESSAGES", nullptr);
    test::ScopedEnvironment lang("LANG", nullptr);
    for (const auto& c : cases) {
        // Every row sets all three, so neither the machine's own locale nor the previous row can
        // decide the result.
        lcAll.set(c.lcAll);
        lcMessages.set(c.lcMessages);
        lang.set(c.lang);
        // Streaming a null char pointer is undefined, so an unset variable prints as "-".
        EXPECT_EQ(userLanguageId(), c.id)
            << (c.lcAll ? c.lcAll : "-") << ' ' << (c.lcMessages ? c.lcMessages : "-") << ' '
            << (c.lang ? c.lang : "-");
    }
}

} // namespace
} // namespace tandrel
