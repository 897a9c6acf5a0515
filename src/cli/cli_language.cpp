/*
 * Picks and loads the run's language before the arguments are parsed. ScanLanguageOptions pulls
 * --lang and --lang-dir from the raw argv into the context. ChooseLanguage turns that choice, or
 * the stored settings, into an index. LoadLanguage fills the shared text database from the
 * directory the context names. A language file that fails to load gives way to the built-in
 * English texts, so the warning about it is itself in English.
 */
#include "cli/cli_language.h"

#include "platform/language_choice.h"
#include "text/language_directory.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace {

// The value of option in argument i ("--lang ja" or "--lang=ja"), or nothing.
std::optional<std::string> OptionValue(int argc, const char* const* argv, int i, std::string_view option)
{
    const std::string_view argument = argv[i];
    // A bare option given as the last argument has no value and yields nothing.
    if (argument == option && i + 1 < argc)
        return std::string(argv[i + 1]);
    // Requiring '=' right after the option keeps a longer option such as "--lang-dir=x" from being
    // read as a --lang value, since the rest after "--lang" is "-dir=x".
    if (argument.starts_with(option) && argument.substr(option.size()).starts_with('='))
        return std::string(argument.substr(option.size() + 1));
    return std::nullopt;
}

std::string SearchedDirectories(const CliContext& context)
{
    // With --lang-dir given, only that directory is named; otherwise every candidate beside the
    // executable is listed, joined as "a, b".
    if (!context.strLangDir.empty())
        return context.strLangDir;
    std::string joined;
    for (const std::string& directory : LanguageDirectoryCandidates(ExecutableDirectory()))
        joined += (joined.empty() ? "" : ", ") + directory;
    return joined;
}

} // namespace

void ScanLanguageOptions(int argc, const char* const* argv, CliContext& context)
{
    // Scanning stops at "--", after which arguments are positional values rather than options; a
    // later valid occurrence overwrites an earlier one, so the last one wins.
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        if (const auto language = OptionValue(argc, argv, i, "--lang"); language == "en" || language == "ja")
            context.strLanguage = *language;
        std::error_code error;
        if (const auto directory = OptionValue(argc, argv, i, "--lang-dir");
            directory && std::filesystem::is_directory(*directory, error))
            context.strLangDir = *directory;
    }
}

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
    const std::string fileName = LanguageFileName(language);
    try {
        g_pResourceDatabase->Load(fileName);
    } catch (const CPrivateException&) {
        g_pResourceDatabase->LoadText(BuiltInEnglish(), "English.lng");
        context.err << FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_NO_LANGUAGE_FILE"),
                                     {fileName, SearchedDirectories(context)})
                    << '\n';
    }
}
