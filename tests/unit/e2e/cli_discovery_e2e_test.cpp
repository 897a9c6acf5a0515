// The command-line tool as a user meets it first: copied away from its language files, and
// with no port stored yet.
#include "program_run.h"
#include "scratch_dir.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Each test gets its own scratch folder, and each run gets a home in it that holds nothing. The
// expected messages are built from the English file in the source tree, so a change of wording
// there needs no change here.
class CliFirstRunEndToEnd : public ScratchDirTest {
protected:
    // A home of its own, so that nothing stored by other runs is seen.
    ProgramPlace FreshHome() const
    {
        fs::create_directories(m_dir / "home");
        // HOME and XDG_CONFIG_HOME both point at the same fresh folder. LC_ALL fixes the locale,
        // so the output does not follow the machine's own settings.
        return {m_dir.string(), {"HOME=" + (m_dir / "home").string(), "XDG_CONFIG_HOME=" + (m_dir / "home").string(),
                                 "LC_ALL=C.UTF-8"}};
    }
    // Builds the text the tool is expected to print: the message for key from the source tree's
    // English.lng, with its inserts filled in. A fresh database is made on every call, so no
    // loaded language carries over between calls.
    static std::string English(const char* key, std::initializer_list<std::string_view> inserts)
    {
        CResourceDatabase db;
        db.SetDirectory(Z9_LANG_DIR);
        db.Create();
        db.Load("English.lng");
        return FormatInserts(db.GetMessageText(key), inserts);
    }
};

TEST_F(CliFirstRunEndToEnd, ACopyWithoutLanguageFilesUsesItsBuiltInEnglishAndSaysWhereItLooked)
{
    const fs::path copy = m_dir / "bin" / "z9rcfg-cli";
    fs::create_directories(copy.parent_path());
    fs::copy_file(BuiltProgram("z9rcfg-cli"), copy);
    // The two folders the tool is expected to have searched, the copy's own folder and
    // share/z9rcfg beside its bin folder, joined as the message lists them.
    const std::string looked = (m_dir / "bin").string() + ", " + (m_dir / "share" / "z9rcfg").string();
    for (const char* lang : {"en", "ja"}) {
        const ProgramRun made = RunProgramAt(copy.string(), {"--lang", lang, "new", "z9rxt", "-o", "t.cfg"}, FreshHome());
        EXPECT_EQ(made.status, 0) << made.err;
        // Even for ja the warning comes in English, because no language file is found; it names
        // the file that was wanted, Japanese.lng.
        const std::string file = std::string(lang) == "ja" ? "Japanese.lng" : "English.lng";
        EXPECT_EQ(made.err, English("IDS_CLI_NO_LANGUAGE_FILE", {file, looked}) + "\n");
        const ProgramRun shown = RunProgramAt(copy.string(), {"--lang", lang, "show", "t.cfg", "--group", "2"}, FreshHome());
        EXPECT_EQ(shown.status, 0);
        // The column header is the built-in English one, whichever language was asked for.
        EXPECT_TRUE(shown.out.starts_with("Id      Section  Item")) << shown.out;
        const ProgramRun help = RunProgramAt(copy.string(), {"--lang", lang, "show", "--help"}, FreshHome());
        EXPECT_TRUE(help.out.starts_with(English("IDS_CLI_HELP_SHOW", {}) + "\n")) << help.out;
    }
}

TEST_F(CliFirstRunEndToEnd, WithoutAStoredPortADeviceCommandSaysHowToGiveOne)
{
    for (const char* command : {"identify", "read", "upload"}) {
        std::vector<std::string> arguments{"--lang", "en", "--lang-dir", Z9_LANG_DIR, command};
        // Only upload writes a file, so only upload gets an output path; the test then checks that
        // the path was never created.
        if (std::string(command) == "upload")
            arguments.insert(arguments.end(), {"-o", "u.cfg"});
        const ProgramRun run = RunProgram("z9rcfg-cli", arguments, FreshHome());
        EXPECT_EQ(run.status, 4) << command;
        EXPECT_EQ(run.err, English("IDS_CLI_NO_STORED_PORT", {"/dev/ttyUSB0"}) + "\n") << command;
    }
    // The raw message, before any insert is filled in, must itself tell the user about the --port
    // option.
    EXPECT_NE(English("IDS_CLI_NO_STORED_PORT", {}).find("--port"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_dir / "u.cfg"));
}

} // namespace
