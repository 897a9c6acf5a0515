/*
 * Picks the language index from the stored setting, falling back to the locale variables.
 */
#include "platform/language_choice.h"

#include "platform/user_settings.h"

#include <cstdlib>
#include <string_view>

int NormaliseLanguageNumber(int stored)
{
    // Casting to unsigned turns negatives into large values, so one comparison keeps only 0 and 1:
    // -7 and 5 both give -1.
    return static_cast<unsigned>(stored) < static_cast<unsigned>(kLanguageCount) ? stored : -1;
}

int LanguageFromLocale()
{
    // The first variable set decides, as for the C library's message catalogue.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return std::string_view(value).substr(0, 2) == "ja" ? 1 : 0;
    }
    return 0;
}

int ChooseLanguage(const IUserSettings& settings)
{
    const int stored = NormaliseLanguageNumber(settings.GetProfileInt("Lang", "Number", -1));
    return stored >= 0 ? stored : LanguageFromLocale();
}

const char* LanguageFileName(int index)
{
    // Any index but 0 names the Japanese file.
    return index == 0 ? "English.lng" : "Japanese.lng";
}
