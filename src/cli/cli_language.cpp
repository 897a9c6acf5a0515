#include "cli/cli_language.h"

#include "platform/language_choice.h"
#include "text/resource_database.h"


int ChooseLanguage(const CliContext& context, const IUserSettings& settings)
{
    if (context.strLanguage == "en")
        return 0;
    if (context.strLanguage == "ja")
        return 1;
    return ::ChooseLanguage(settings);
}

void LoadLanguage(const CliContext& context, int language)
{
    if (!context.strLangDir.empty())
        g_pResourceDatabase->SetDirectory(context.strLangDir);
    g_pResourceDatabase->Create();
    g_pResourceDatabase->Load(LanguageFileName(language));
}
