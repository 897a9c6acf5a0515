/*
 * Checks CIniFile. Parse splits text into sections, and Find and GetString look up keys ignoring
 * case, taking the first section and the first key of a name. LineOf reports a key's source line.
 * SetString keeps insertion order, and ToText writes it with CR LF. Save replaces the file without
 * leaving a temporary and reports failures with localised messages that say whether a previous
 * file was kept. Load yields an empty file for a missing path and throws for non-regular or
 * oversized files.
 */
#include "platform/ini_file.h"

#include "file_size_limit.h"
#include "platform/file_read.h"
#include "platform_files.h"
#include "scratch_dir.h"

#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class IniFileTest : public ScratchDirTest {
protected:
    // Loads English.lng once for the suite so message keys resolve to known text.
    static void SetUpTestSuite()
    {
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
    }

    static std::string ReadAll(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteAll(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Returns the save error message, or "<saved>" when Save did not throw.
    static std::string SaveError(const CIniFile& ini, const std::string& path)
    {
        try {
            ini.Save(path);
        } catch (const CPrivateException& e) {
            return e.Message();
        }
        return "<saved>";
    }
    // The message when the previous file was kept, or with keptKey "IDS_MSG_CANNOT_SAVE_NEW_FILE"
    // when there was none.
    static std::string CannotSave(const std::string& path, const std::string& reason,
                                  const char* keptKey = "IDS_MSG_CANNOT_SAVE_FILE")
    {
        // Inserts the path and the reason into the message named by keptKey.
        return FormatInserts(g_pResourceDatabase->GetMessageText(keptKey), {path, reason});
    }
    std::size_t FilesInDirectory() const
    {
        // Counts directory entries to show that no temporary file was left.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

};

// The sample mixes CR LF and LF line ends, and has a comment line and a key before any section. It
// has keys differing only in case, values holding '=' and ';', a line without '=', tabs, a padded
// section name and a repeated section.
const char* const kSample = "; comment line\r\n"
                            "orphan=before any section\r\n"
                            "[Setting]\r\n"
                            "  P1 = 4.00  \r\n"
                            "p1=second\r\n"
                            "P2=a=b \"quoted\" ;not a comment\r\n"
                            "P3=\r\n"
                            "NoEquals\r\n"
                            "\tP4\t=\ttabbed\t\n"
                            "[ head ]\n"
                            "MODEL=Z9RXV\n"
                            "[SETTING]\n"
                            "P9=in a later section of the same name\n";

struct LookupCase {
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST_F(IniFileTest, LooksUpLikeThePrivateProfileFunctions)
{
    const CIniFile ini = CIniFile::Parse(kSample);
    // "[ head ]" is found as HEAD, so section names are trimmed. A value runs from the first '='
    // to the end of the line, ';' included, and a line without '=' defines no key.
    const LookupCase cases[] = {
        {"SETTING", "P1", "4.00"},        // trimmed; sections and keys ignore case
        {"setting", "p1", "4.00"},        // the first of two keys wins
        {"SETTING", "P2", "a=b \"quoted\" ;not a comment"},
        {"SETTING", "P3", ""},
        {"SETTING", "NoEquals", std::nullopt},
        {"SETTING", "P4", "tabbed"},
        {"HEAD", "MODEL", "Z9RXV"},
        {"SETTING", "P9", std::nullopt},  // only the first section of a name is searched
        {"SETTING", "orphan", std::nullopt},
        {"SETTING", "P5", std::nullopt},
        {"ABSENT", "P1", std::nullopt},
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(ini.Find(c.section, c.key), c.expected) << c.section << "/" << c.key;
    // A missing key returns the default unchanged, even a lone CR.
    EXPECT_EQ(ini.GetString("SETTING", "P5", "\r"), "\r");
}

TEST_F(IniFileTest, TellsTheLineEachKeyCameFrom)
{
    CIniFile ini = CIniFile::Parse(kSample);
    // Lines are counted from 1.
    const std::pair<LookupCase, std::optional<int>> cases[] = {
        {{"SETTING", "P1", {}}, 4},  // CR LF counts as one line break
        {{"SETTING", "NoEquals", {}}, 8},
        {{"SETTING", "P4", {}}, 9},
        {{"head", "model", {}}, 11},  // LF alone too
        {{"SETTING", "P9", {}}, std::nullopt},
        {{"ABSENT", "P1", {}}, std::nullopt},
    };
    for (const auto& [c, line] : cases)
        EXPECT_EQ(ini.LineOf(c.section, c.key), line) << c.section << "/" << c.key;
    ini.SetString("SETTING", "P7", "set in memory");
    EXPECT_EQ(ini.LineOf("SETTING", "P7"), std::nullopt);
    EXPECT_EQ(CIniFile::Parse("\xEF\xBB\xBF[A]\r\n\r\n\r\nK=1").LineOf("A", "K"), 4);
}

TEST_F(IniFileTest, WritesKeyEqualsValueWithCrLfInInsertionOrder)
{
    CIniFile ini;
    ini.SetString("SETTING", "P65000", "");
    ini.SetString("SETTING", "P0", "1");
    ini.SetString("HEAD", "MODEL", "Z9RXV");
    ini.SetString("setting", "p0", "2");  // replaces the first match, keeps its place and spelling
    ini.SetString("SETTING", "P1", "4.00");
    // The sections and keys keep the order in which they were first set, and an empty value is
    // still written with '='.
    EXPECT_EQ(ini.ToText(), "[SETTING]\r\nP65000=\r\nP0=2\r\nP1=4.00\r\n[HEAD]\r\nMODEL=Z9RXV\r\n");
}

TEST_F(IniFileTest, SavedFileReadsBackAndReplacesTheOldOne)
{
    const fs::path path = m_dir / "a.cfg";
    WriteAll(path, "old contents");
    CIniFile ini;
    ini.SetString("SETTING", "P1", "4.00");
    ini.Save(path.string());
    EXPECT_EQ(ReadAll(path), "[SETTING]\r\nP1=4.00\r\n");
    // Loading the saved file gives back the value that was set.
    EXPECT_EQ(CIniFile::Load(path.string()).Find("SETTING", "P1"), "4.00");
    EXPECT_EQ(FilesInDirectory(), 1u);  // no temporary file left behind
}

TEST_F(IniFileTest, MissingFileLoadsEmpty)
{
    const CIniFile ini = CIniFile::Load((m_dir / "absent.cfg").string());
    EXPECT_EQ(ini.ToText(), "");
}

TEST_F(IniFileTest, SaveIntoMissingDirectoryReportsPathAndReasonButNoPreviousFile)
{
    const std::string path = (m_dir / "missing" / "a.cfg").string();
    CIniFile ini;
    ini.SetString("SETTING", "P1", "1");
    // No file existed, so the NEW_FILE message is used with the missing-folder reason.
    EXPECT_EQ(SaveError(ini, path), CannotSave(path, MissingFolderReason(), "IDS_MSG_CANNOT_SAVE_NEW_FILE"));
}

TEST_F(IniFileTest, RefusedSaveOverAnExistingFileSaysItWasKept)
{
    const fs::path path = m_dir / "a.cfg";
    WriteAll(path, "previous");
    // Owner read only, so the save is refused and the reason is the read-only message for the same
    // path.
    fs::permissions(path, fs::perms::owner_read);
    CIniFile ini;
    ini.SetString("SETTING", "P1", "1");
    EXPECT_EQ(SaveError(ini, path.string()),
              FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_CANNOT_SAVE_FILE"),
                            {path.string(), FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_FILE_READ_ONLY"),
                                                          {path.string()})}));
    EXPECT_EQ(ReadAll(path), "previous");
    // Restoring write permission lets the scratch directory be removed afterwards.
    fs::permissions(path, fs::perms::owner_all);  // Windows removes no read-only file
}

TEST_F(IniFileTest, LoadRefusesWhatIsNoRegularFileAndFilesPastTheLimit)
{
    const fs::path big = m_dir / "big.cfg";
    // The header plus kMaxConfigFileBytes characters goes past the size limit.
    WriteAll(big, "[SETTING]\r\n" + std::string(kMaxConfigFileBytes, 'x'));
    for (const std::string& path : {std::string(kDeviceFile), m_dir.string(), big.string()}) {
        EXPECT_THROW(CIniFile::Load(path), CPrivateException) << path;
    }
}

TEST_F(IniFileTest, FailedRenameKeepsTheOldTargetAndLeavesNoTemporary)
{
    const fs::path target = m_dir / "a.cfg";
    fs::create_directories(target / "keep");  // a non-empty directory cannot be replaced by a file
    CIniFile ini;
    ini.SetString("SETTING", "P1", "1");
    // Any error will do; the point is what remains afterwards.
    EXPECT_NE(SaveError(ini, target.string()), "<saved>");
    EXPECT_TRUE(fs::is_directory(target / "keep"));
    // Only the a.cfg directory is left in the scratch directory.
    EXPECT_EQ(FilesInDirectory(), 1u);
}

#ifndef _WIN32
TEST_F(IniFileTest, FailedWriteKeepsThePreviousFile)
{
    const fs::path path = m_dir / "a.cfg";
    WriteAll(path, "previous");
    CIniFile ini;
    ini.SetString("SETTING", "P1", std::string(100000, 'x'));

    // The save runs in a child process capped at 4096 bytes per file, so the 100000-byte value
    // fails with EFBIG. The message must name the path with the system's text for that error. Exit
    // status 0 means it matched.
    EXPECT_EQ(ExitStatusWithFileSizeLimit(
                  4096, [&] { return SaveError(ini, path.string()) == CannotSave(path.string(), std::generic_category().message(EFBIG)) ? 0 : 1; }),
              0);
    EXPECT_EQ(ReadAll(path), "previous");
    // The previous contents remain and no temporary file is left.
    EXPECT_EQ(FilesInDirectory(), 1u);
}
#endif

} // namespace
