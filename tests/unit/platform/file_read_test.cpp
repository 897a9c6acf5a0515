/*
 * Checks ReadRegularFile(path, limit). It returns the whole contents of a regular file of up to
 * limit bytes, following links, and returns nullopt when nothing is at the path. It throws
 * CPrivateException with a message from the loaded language for anything that is not a regular
 * file or is too large. It also checks that the resource database refuses language files on the
 * same grounds.
 */
#include "platform/file_read.h"

#include "scratch_dir.h"
#include "platform_files.h"

#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "text/utf8_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class FileReadTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        // Loads the built-in English texts so refusals can be compared with FormatInserts of the
        // English patterns.
        g_pResourceDatabase->Create();  // the built-in English texts
    }

    // Writes size bytes of 'x' under the scratch directory and returns the path.
    std::string Put(const char* name, std::size_t size) const
    {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        return path.string();
    }
    // Returns the refusal message, or "<read>" when the read succeeded.
    static std::string Refusal(const std::string& path, std::size_t limit)
    {
        try {
            ReadRegularFile(path, limit);
        } catch (const CPrivateException& error) {
            return error.Message();
        }
        return "<read>";
    }
};

TEST_F(FileReadTest, RegularFilesUpToTheLimitAreRead)
{
    // A file of exactly the limit is read; one byte more is refused below.
    EXPECT_EQ(ReadRegularFile(Put("exact", 100), 100), std::string(100, 'x'));
    EXPECT_EQ(ReadRegularFile(Put("empty", 0), 100), "");
#ifndef _WIN32  // Windows grants links to administrators only
    fs::create_symlink(m_dir / "exact", m_dir / "link");
    EXPECT_EQ(ReadRegularFile((m_dir / "link").string(), 100), std::string(100, 'x'));
#endif
    // A missing file is no error: the result is nullopt.
    EXPECT_EQ(ReadRegularFile((m_dir / "absent").string(), 100), std::nullopt);
}

// Names are UTF-8 text on every system; Windows' narrow calls would look for another file.
TEST_F(FileReadTest, AJapaneseNameLeadsToItsFile)
{
    const fs::path path = m_dir / fs::path(u8"\u8a66\u9a13.cfg");  // 試験.cfg
    std::ofstream(path, std::ios::binary) << "[File]";
    EXPECT_EQ(ReadRegularFile(PathUtf8(path), 100), "[File]");
}

TEST_F(FileReadTest, WhatIsNoRegularFileIsRefusedWithoutBeingRead)
{
    MakeNonRegularFile(m_dir / "fifo");
    // The device file, the FIFO and a directory all get the same message, with only the path
    // inserted.
    for (const std::string& path : {std::string(kDeviceFile), (m_dir / "fifo").string(), m_dir.string()})
        EXPECT_EQ(Refusal(path, kMaxConfigFileBytes), FormatInserts("%1 is not a regular file.", {path})) << path;
}

TEST_F(FileReadTest, FilesPastTheLimitAreRefused)
{
    const std::string path = Put("big", 101);
    EXPECT_EQ(Refusal(path, 100),
              FormatInserts("%1 is larger than %2 bytes, which no file of this kind reaches.", {path, "100"}));
}

TEST_F(FileReadTest, RefusalsSpeakTheLoadedLanguage)
{
    g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
    g_pResourceDatabase->Load("Japanese.lng");
    // The expected text is looked up through the database, and the English phrase must be absent
    // from the size refusal.
    EXPECT_EQ(Refusal(kDeviceFile, 100),
              FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_FILE_NOT_REGULAR"), {kDeviceFile}));
    EXPECT_EQ(Refusal(Put("big", 101), 100).find("is larger"), std::string::npos);
    // The database is global, so the built-in English is restored for the tests that follow.
    g_pResourceDatabase->Create();
}

TEST_F(FileReadTest, LanguageFilesArePastTheLimitOrNoRegularFileAreRefused)
{
    // A separate database, so the global one keeps its loaded texts.
    CResourceDatabase database;
    database.SetDirectory(m_dir.string());
    // One byte past the limit for language files.
    Put("English.lng", kMaxLanguageFileBytes + 1);
    MakeNonRegularFile(m_dir / "Japanese.lng");
    for (const auto& [name, reason] : {std::pair{"English.lng", "is larger than"}, {"Japanese.lng", "is not a regular file"}}) {
        try {
            database.Load(name);
            ADD_FAILURE() << name << " loaded";
        } catch (const CPrivateException& error) {
            EXPECT_NE(error.Message().find(reason), std::string::npos) << error.Message();
        }
    }
}

} // namespace
