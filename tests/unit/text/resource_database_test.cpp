/*
 * Tests for the language resource database and the text helpers around it. The fixture gives each
 * test an empty folder and points the database at it. Tests write XML language files there with
 * Write and Language, then call Load by file name and query texts by kind. LoadError turns the
 * CPrivateException thrown by Load into its message so that rejections can be compared as strings.
 * The last test checks which folder LanguageDirectory picks, depending on where English.lng
 * exists.
 */
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/language_directory.h"
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder under the temp directory, and TearDown deletes it, so no language
// file carries over from one test to the next.
class ResourceDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep concurrent runs, and tests within one run, from
        // sharing a folder.
        m_dir = fs::temp_directory_path() / ("z9res_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        // Load takes only a file name, so the directory has to be set before any test writes and
        // loads a file.
        m_db.SetDirectory(m_dir.string());
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void Write(const std::string& name, const std::string& body)
    {
        // Binary mode writes the bytes exactly as given, with no newline translation on Windows.
        std::ofstream(m_dir / name, std::ios::binary) << body;
    }
    // Builds a minimal language document: an application, filetype and language header followed by
    // the body in extra. The tests expect Load to accept it only with "Z9RCFG", "language" and a
    // non-empty language.
    static std::string Language(const std::string& app, const std::string& type, const std::string& lang,
                                const std::string& extra)
    {
        return "<?xml version='1.0' encoding='utf-8'?><root><application>" + app + "</application><filetype>" +
               type + "</filetype><language>" + lang + "</language>" + extra + "</root>";
    }
    // Returns the CPrivateException message from Load, or "<loaded>" if Load returns normally. Any
    // other exception propagates and fails the test.
    std::string LoadError(const std::string& name)
    {
        try {
            m_db.Load(name);
        } catch (const CPrivateException& e) {
            return e.m_strMessage;
        }
        return "<loaded>";
    }

    fs::path m_dir;
    CResourceDatabase m_db;
};

// Holds one text of each lookup kind. List L has both a direct text named 0 and an item named 0;
// the test expects index 0 to read the direct text "first", and index 1 to read item 1's text.
const char* const kBody =
    "<text name='IDS_SEC1'>Channel 1</text>"
    "<message><text name='IDS_MSG_A'>Alpha</text></message>"
    "<gui name='102'><text name='0'>Main</text><text name='1001'>Connect</text></gui>"
    "<parameter name='PARAMETER'><text name='IDS_CAP_INPUT'>Input</text>"
    "<list name='L'><text name='0'>first</text><item name='0'><text>second form</text></item>"
    "<item name='1'><text>only item</text></item></list></parameter>";

TEST_F(ResourceDatabaseTest, LooksUpEveryKindOfText)
{
    Write("English.lng", Language("Z9RCFG", "language", "English", kBody));
    m_db.Load("English.lng");
    EXPECT_EQ(m_db.GetText("IDS_SEC1"), "Channel 1");
    EXPECT_EQ(m_db.GetMessageText("IDS_MSG_A"), "Alpha");
    EXPECT_EQ(m_db.GetGuiText(102, 1001), "Connect");
    EXPECT_EQ(m_db.GetParameterText("PARAMETER", "IDS_CAP_INPUT"), "Input");
    EXPECT_EQ(m_db.GetParameterListText("PARAMETER", "L", 0), "first");
    EXPECT_EQ(m_db.GetParameterListText("PARAMETER", "L", 1), "only item");
    EXPECT_EQ(m_db.GetParameterListText("PARAMETER", "L", 2), "");
    EXPECT_EQ(m_db.GetLanguageName(), "English");
    EXPECT_EQ(m_db.GetText("IDS_ABSENT"), "");
    EXPECT_EQ(m_db.GetText("IDS_'SEC1"), "");  // apostrophe breaks the expression: read as absent
    // A name made of quotes and path syntax must find nothing rather than match some other node.
    EXPECT_EQ(m_db.GetMessageText("']|//*|x['"), "");
}

// Before any Load, and after Create, lookups and the language name read as empty strings instead
// of throwing.
TEST_F(ResourceDatabaseTest, NothingLoadedReadsEmpty)
{
    EXPECT_EQ(m_db.GetText("IDS_SEC1"), "");
    m_db.Create();
    EXPECT_EQ(m_db.GetText("IDS_SEC1"), "");
    EXPECT_EQ(m_db.GetLanguageName(), "");
}

// Each message starts with the file name line. A wrong application, a wrong filetype or an empty
// language gives "Illegal format". A file that cannot be parsed or does not exist gives the
// reader's load failure.
TEST_F(ResourceDatabaseTest, RejectsFilesWithWrappedFixedTexts)
{
    Write("Other.lng", Language("OtherApp", "language", "English", kBody));
    Write("Kind.lng", Language("Z9RCFG", "config", "English", kBody));
    Write("NoLang.lng", Language("Z9RCFG", "language", "", kBody));
    Write("Broken.lng", "<root><application>Z9RCFG</application>");
    const std::map<std::string, std::string> expected = {
        {"Other.lng", "Can't read resource file \"Other.lng\".\nIllegal format"},
        {"Kind.lng", "Can't read resource file \"Kind.lng\".\nIllegal format"},
        {"NoLang.lng", "Can't read resource file \"NoLang.lng\".\nIllegal format"},
        {"Broken.lng", "Can't read resource file \"Broken.lng\".\nCXmlReaderWriter::Load failed"},
        {"Missing.lng", "Can't read resource file \"Missing.lng\".\nCXmlReaderWriter::Load failed"},
    };
    // All files go through the same database in turn; the map visits them in name order.
    for (const auto& [name, message] : expected)
        EXPECT_EQ(LoadError(name), message) << name;
}

// A parse failure leaves the previously loaded document in place, so its texts still answer.
TEST_F(ResourceDatabaseTest, FailedParseKeepsPreviousDocument)
{
    Write("English.lng", Language("Z9RCFG", "language", "English", kBody));
    Write("Broken.lng", "not xml");
    m_db.Load("English.lng");
    LoadError("Broken.lng");
    EXPECT_EQ(m_db.GetText("IDS_SEC1"), "Channel 1");
}

// A document that parses but fails the header check replaces the previous one, so IDS_SEC1 reads
// empty afterwards.
TEST_F(ResourceDatabaseTest, InvalidFileIsHeldAfterValidationFailure)
{
    Write("English.lng", Language("Z9RCFG", "language", "English", kBody));
    Write("Other.lng", Language("OtherApp", "language", "English", ""));
    m_db.Load("English.lng");
    LoadError("Other.lng");
    EXPECT_EQ(m_db.GetText("IDS_SEC1"), "");
}

// Records what ApplyGuiTexts sets. The starting texts show which controls were left alone, and
// order fixes the order in which children are visited.
struct FakeDialog : IGuiTextTarget {
    std::string title = "Template";
    std::map<int, std::string> children = {{1001, "c1"}, {1002, "c2"}};
    std::vector<int> order = {1001, 1002};
    void SetTitle(const std::string& text) override { title = text; }
    void ForEachChild(const std::function<void(int)>& visit) override
    {
        for (int id : order)
            visit(id);
    }
    void SetChildText(int id, const std::string& text) override { children[id] = text; }
};

// Gui 102 defines text 0, which becomes the title, and 1001. Control 1002 has no text, so it keeps
// "c2". Gui 130 does not exist, so the title stays unchanged.
TEST_F(ResourceDatabaseTest, ApplyGuiTextsRelabelsOnlyKnownControls)
{
    Write("English.lng", Language("Z9RCFG", "language", "English", kBody));
    m_db.Load("English.lng");
    FakeDialog main;
    m_db.ApplyGuiTexts(102, main);
    EXPECT_EQ(main.title, "Main");
    EXPECT_EQ(main.children[1001], "Connect");
    EXPECT_EQ(main.children[1002], "c2");
    FakeDialog other;
    m_db.ApplyGuiTexts(130, other);
    EXPECT_EQ(other.title, "Template");
}

// The fixed seed makes every failure repeatable. Each of the 500 rounds applies 1 to 8 edits:
// overwrite a byte, erase up to 16 bytes, or insert a markup character. Only the absence of a
// crash is checked.
TEST_F(ResourceDatabaseTest, RandomDocumentsNeverCrashTheLoader)
{
    const std::string valid = Language("Z9RCFG", "language", "English", kBody);
    std::mt19937 random(1234);
    for (int round = 0; round < 500; ++round) {
        std::string mutated = valid;
        const int edits = 1 + static_cast<int>(random() % 8);
        // The emptiness check guards the modulo by size, which erasures could bring down to zero.
        for (int i = 0; i < edits && !mutated.empty(); ++i) {
            const std::size_t at = random() % mutated.size();
            switch (random() % 3) {
            case 0: mutated[at] = static_cast<char>(random() % 256); break;
            case 1: mutated.erase(at, 1 + random() % 16); break;
            default: mutated.insert(at, 1, "<>'\"&/="[random() % 7]); break;
            }
        }
        Write("Fuzz.lng", mutated);
        LoadError("Fuzz.lng");
        m_db.GetParameterListText("PARAMETER", "L", 1);
        m_db.GetGuiText(102, 0);
    }
}

// Thirty characters copied into a 10-byte buffer leave 9 of them plus the terminator. A null
// message reads as "".
TEST(PrivateException, GetErrorMessageTruncatesToCapacity)
{
    const CPrivateException error(std::string(30, 'x'));
    char buffer[10];
    EXPECT_TRUE(error.GetErrorMessage(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), std::string(9, 'x'));
    EXPECT_STREQ(CPrivateException(static_cast<const char*>(nullptr)).what(), "");
}

TEST(MessageFormatter, SystemTextForErrno)
{
    EXPECT_FALSE(CMessageFormatter(ENOENT).m_strText.empty());
    // ThrowIfFailed throws only when its first argument is true.
    EXPECT_THROW(ThrowIfFailed(true, ENOENT), CPrivateException);
    EXPECT_NO_THROW(ThrowIfFailed(false, ENOENT));
}

TEST(TextFormat, InsertsAreNumberedAndSafe)
{
    // %N picks insert N, counting from 1, in any order. An out-of-range %4, printf conversions and
    // a lone % stay as written, and %% becomes %. The !s! suffix is dropped and %n becomes a
    // newline.
    EXPECT_EQ(FormatInserts("%1 is out of %2 ... %3", {"Scale", "0", "100"}), "Scale is out of 0 ... 100");
    EXPECT_EQ(FormatInserts("%3%1", {"a", "b", "c"}), "ca");
    EXPECT_EQ(FormatInserts("%4 %s %d 100%% %", {"a"}), "%4 %s %d 100% %");
    EXPECT_EQ(FormatInserts("x%1!s!y%n", {"A"}), "xAy\n");
}

TEST(TextFormat, MalformedPrintfYieldsRawText)
{
    // When the arguments do not fit the conversions, or a field is oversized, FormatPrintf returns
    // the pattern unchanged.
    EXPECT_EQ(FormatPrintf("%c is not allowed", 'x'), "x is not allowed");
    EXPECT_EQ(FormatPrintf("X%d", 3), "X3");
    EXPECT_EQ(FormatPrintf("%s %s %s", "one"), "%s %s %s");
    EXPECT_EQ(FormatPrintf("%d", "text"), "%d");
    EXPECT_EQ(FormatPrintf("%n %999999999d", 1), "%n %999999999d");
}

} // namespace

// Which folder a program takes its language files from: beside itself first, else the
// installed layout's share folder, else beside itself (where the missing file is reported).
TEST(LanguageDirectoryTest, BesideTheProgramFirstThenTheShareFolder)
{
    // beside and shared say where English.lng exists; expectShared says whether the share folder
    // should be chosen.
    struct Case {
        bool beside;
        bool shared;
        bool expectShared;
    };
    // Only the case with no file beside the program but one in the share folder expects the share
    // folder.
    const Case cases[] = {{true, true, false}, {true, false, false}, {false, true, true}, {false, false, false}};
    const fs::path root = fs::temp_directory_path() / ("z9langdir_" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.beside) + std::to_string(c.shared));
        // Each case starts from an empty tree so that files from the previous case cannot affect
        // it.
        fs::remove_all(root);
        const fs::path bin = root / "usr" / "bin";
        // The share folder sits at usr/share/z9rcfg, next to usr/bin, and LanguageDirectory is
        // given only the bin path.
        const fs::path share = root / "usr" / "share" / "z9rcfg";
        fs::create_directories(bin);
        fs::create_directories(share);
        if (c.beside)
            std::ofstream(bin / "English.lng") << "<root/>";
        if (c.shared)
            std::ofstream(share / "English.lng") << "<root/>";
        EXPECT_EQ(LanguageDirectory(bin.string()), c.expectShared ? share.string() : bin.string());
    }
    fs::remove_all(root);
}
