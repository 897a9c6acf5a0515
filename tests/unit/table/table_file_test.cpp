/*
 * Tests CTableFile reading and writing of text tables of x, y points. Each test uses a temporary
 * file named after the process id, which TearDown removes. Read errors surface as
 * CPrivateException, and ReadFailure maps each error back to its message key by comparing texts
 * looked up in the English resources. Readers see stored values as fixed point with four decimals,
 * with line numbers and skip reasons recorded for lines that do not hold points.
 */
#include "table/table_file.h"

#include "platform_files.h"
#include "text/private_exception.h"
#include "text/resource_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class TableFileTest : public ::testing::Test {
protected:
    // The resources must be loaded before any read, or failure texts cannot be matched to keys.
    void SetUp() override
    {
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
        m_path = fs::temp_directory_path() / ("z9table_" + std::to_string(::getpid()) + ".txt");
    }
    void TearDown() override { fs::remove(m_path); }

    void WriteText(const std::string& text) { std::ofstream(m_path, std::ios::binary) << text; }
    std::string ReadText() const
    {
        std::ostringstream text;
        text << std::ifstream(m_path, std::ios::binary).rdbuf();
        return text.str();
    }
    // The message key whose text the read failed with, or "" when it read.
    std::string ReadFailure(CTableFile& table)
    {
        // Keys are matched by their looked-up text, so any other message returns prefixed with
        // unexpected.
        try {
            table.Read(m_path.string());
        } catch (const CPrivateException& error) {
            for (const char* key : {"IDS_TFE_MSG01", "IDS_TFE_MSG02", "IDS_TFE_MSG03", "IDS_TFE_MSG04"})
                if (error.m_strMessage == g_pResourceDatabase->GetMessageText(key))
                    return key;
            return "unexpected: " + error.m_strMessage;
        }
        return "";
    }

    fs::path m_path;
};

TEST_F(TableFileTest, ReadsCommentsBlanksAndPoints)
{
    WriteText("// exported table\r\nignored before the table\r\n\r\n  {\r\n\t/ inside\r\n-5, -5\r\n\r\n"
              "105,105\r\nno comma here\r\nabc, 5\r\n}\r\n7, 7\r\n");
    CTableFile table;
    EXPECT_EQ(ReadFailure(table), "");
    EXPECT_EQ(table.X, (std::vector<double>{-50000, 1050000}));
    EXPECT_EQ(table.Y, (std::vector<double>{-50000, 1050000}));
    using Skip = CTableFile::SkipReason;
    EXPECT_EQ(table.Skipped, (std::vector<CTableFile::CSkippedLine>{
                                 {2, Skip::BeforeTable}, {9, Skip::NoComma}, {10, Skip::NotANumber}, {12, Skip::AfterTable}}));
}

TEST_F(TableFileTest, ATableWithNothingToSkipListsNoLine)
{
    WriteText("// curve\n\n{\n0, 0\n  / half way\n100, 100\n}\n\n// end\n");
    CTableFile table;
    EXPECT_EQ(ReadFailure(table), "");
    EXPECT_TRUE(table.Skipped.empty());
    EXPECT_EQ(table.X.size(), 2u);
}

// A trailing zero in a fifth decimal is accepted, and Text writes at least two decimals. A nonzero
// fifth decimal fails with the offending text in the message; the same table object is reused for
// that read.
TEST_F(TableFileTest, KeepsFourDecimalsAndRefusesAFifth)
{
    WriteText("{\n12.345, 50.00010 \n0,0\n}\n");
    CTableFile table;
    EXPECT_EQ(ReadFailure(table), "");
    EXPECT_EQ(table.X.front(), 123450);
    EXPECT_EQ(table.Y.front(), 500001);
    EXPECT_EQ(table.Text(), "{\r\n12.345, 50.0001\r\n0.00, 0.00\r\n}\r\n");

    WriteText("{\n12.34567, 50\n0,0\n}\n");
    EXPECT_NE(ReadFailure(table).find("12.34567"), std::string::npos) << ReadFailure(table);
}

// 112 points exceed the limit. Values outside -5..105, a missing closing brace, fewer than two
// points, and no table at all are each refused with MSG03.
TEST_F(TableFileTest, RefusesBadTables)
{
    std::string tooMany = "{\n";
    for (int i = 0; i < 112; ++i)
        tooMany += "1, 1\n";
    tooMany += "}\n";
    const std::pair<std::string, std::string> cases[] = {
        {tooMany, "IDS_TFE_MSG04"},
        {"{\n0,0\n105.01, 5\n}\n", "IDS_TFE_MSG03"},
        {"{\n0,0\n5, -5.01\n}\n", "IDS_TFE_MSG03"},
        {"{\n0,0\n5,5\n", "IDS_TFE_MSG03"},
        {"{\n0,0\n}\n", "IDS_TFE_MSG03"},
        {"no table at all\n", "IDS_TFE_MSG03"},
    };
    for (const auto& [text, key] : cases) {
        WriteText(text);
        CTableFile table;
        EXPECT_EQ(ReadFailure(table), key) << text;
    }
}

// m_path is never written here, so the file does not exist.
TEST_F(TableFileTest, MissingFileCannotBeOpened)
{
    CTableFile table;
    EXPECT_EQ(ReadFailure(table), "IDS_TFE_MSG01");
}

// 1050000.7 is written as 105.00 and reads back as 1050000, so the fraction beyond four decimals
// is lost.
TEST_F(TableFileTest, WritesDefaultTableWithCrLf)
{
    CTableFile table;
    table.X = {-50000, 1050000.7};
    table.Y = {-50000, 1050000};
    table.Write(m_path.string());
    EXPECT_EQ(ReadText(), "{\r\n-5.00, -5.00\r\n105.00, 105.00\r\n}\r\n");
    CTableFile back;
    EXPECT_EQ(ReadFailure(back), "");
    EXPECT_EQ(back.X, (std::vector<double>{-50000, 1050000}));
}

// The failure text is MSG01 followed by a newline and MissingFolderReason, which the platform
// files supply.
TEST_F(TableFileTest, WriteToMissingDirectoryFails)
{
    CTableFile table;
    table.X = {0, 1};
    table.Y = {0, 1};
    try {
        table.Write((m_path.parent_path() / "no-such-dir" / "t.txt").string());
        FAIL();
    } catch (const CPrivateException& error) {
        EXPECT_EQ(error.m_strMessage,
                  g_pResourceDatabase->GetMessageText("IDS_TFE_MSG01") + "\n" + MissingFolderReason());
    }
}

} // namespace
