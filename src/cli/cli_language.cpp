#include "cli/cli_language.h"

#include "platform/user_settings.h"
#include "text/resource_database.h"

#include <cstdlib>
#include <string_view>

namespace {

bool LocaleIsJapanese()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return std::string_view(value).substr(0, 2) == "ja";
    }
    return false;
}

} // namespace

int ChooseLanguage(const CliContext& context, const IUserSettings& settings)
{
    if (context.strLanguage == "en")
        return 0;
    if (context.strLanguage == "ja")
        return 1;
    const int stored = settings.GetProfileInt("Lang", "Number", -1);
    if (stored == 0 || stored == 1)
        return stored;
    return LocaleIsJapanese() ? 1 : 0;
}

void LoadLanguage(const CliContext& context, int language)
{
    if (!context.strLangDir.empty())
        g_pResourceDatabase->SetDirectory(context.strLangDir);
    g_pResourceDatabase->Create();
    g_pResourceDatabase->Load(language == 0 ? "English.lng" : "Japanese.lng");
}
