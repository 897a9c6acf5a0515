/*
 * Tests how CParTypeV saves its parameter set to a text configuration file and opens one again. It
 * uses the ModelTest fixture's file helpers, snapshots and message builders. FreshFile rebuilds,
 * line by line, the file a default set writes: a [SETTING] section of P<id>=value lines with empty
 * heading keys, then a [HEAD] section naming the model. Each failing load or save must raise one
 * formatted resource message and leave the set or the existing file unchanged. Each successful
 * round trip must keep every value and text.
 */
#include "model_test_support.h"
#include "platform_files.h"

#include "model/par_edit.h"
#include "model/par_type_v.h"


namespace {

class ConfigFileTest : public ModelTest {};

std::string ChannelLines(int offset, int zeroId, int spanId)
{
    const auto key = [&](int id) { return "P" + std::to_string(id + offset) + "="; };
    return "P" + std::to_string(65000 + offset / 50) + "=\r\n" + key(0) + "0\r\n" + key(1) + "4.00\r\n" + key(2)
        + "20.00\r\n" + key(3) + "0\r\n" + key(4) + "10000\r\n" + key(5) + "2\r\n" + key(6) + "63\r\n" + key(7)
        + "\r\n" + "P" + std::to_string(65002 + offset / 50) + "=\r\n" + "P" + std::to_string(1000 + offset)
        + "=0\r\n" + "P" + std::to_string(1001 + offset) + "=4.000\r\n" + "P" + std::to_string(1002 + offset)
        + "=20.000\r\n" + "P" + std::to_string(65004 + offset / 50) + "=\r\n" + key(8) + "0\r\n" + "P"
        + std::to_string(zeroId) + "=0.000\r\n" + "P" + std::to_string(zeroId + 1) + "=100.000\r\n" + "P"
        + std::to_string(spanId) + "=0.000\r\n" + "P" + std::to_string(spanId + 1) + "=100.000\r\n";
}

// A table block is its heading, P<base>=0 and P<base+1>=2, then 111 cell pairs at base + 2 + 2k
// and base + 3 + 2k. The first pair holds -5.00, the second 105.00 and the rest 0.00. For base
// 21000 the last cell is 21000 + 3 + 220 = P21223.
std::string TableLines(int heading, int base)
{
    std::string text = "P" + std::to_string(heading) + "=\r\nP" + std::to_string(base) + "=0\r\nP"
        + std::to_string(base + 1) + "=2\r\n";
    for (int k = 0; k < 111; ++k) {
        const char* value = k == 0 ? "-5.00" : k == 1 ? "105.00" : "0.00";
        text += "P" + std::to_string(base + 2 + 2 * k) + "=" + value + "\r\n";
        text += "P" + std::to_string(base + 3 + 2 * k) + "=" + value + "\r\n";
    }
    return text;
}

// The file a fresh DC-input set writes.
std::string FreshFile()
{
    // Lines use CRLF endings and follow the exact order of the save, because the comparison is
    // byte for byte.
    return "[SETTING]\r\n" + ChannelLines(0, 10000, 10004) + ChannelLines(50, 10002, 10006)
        + "P65008=\r\nP23000=0\r\nP23001=4\r\nP23002=0\r\nP23003=3\r\nP23004=10\r\n" + TableLines(65006, 20000)
        + TableLines(65007, 21000) + "[HEAD]\r\nMODEL=Z9RXV\r\n";
}

std::string Replaced(const std::string& text, const std::string& line, const std::string& replacement)
{
    // Only the first occurrence is replaced, and a line that is not found fails the test.
    const auto pos = text.find(line);
    EXPECT_NE(pos, std::string::npos) << line;
    std::string result = text;
    result.replace(pos, line.size(), replacement);
    return result;
}

TEST_F(ConfigFileTest, FreshSetWritesTheReferenceFile)
{
    const CParTypeV set;
    set.SaveToFile(PathOf("fresh.cfg"));
    EXPECT_EQ(ReadFile(PathOf("fresh.cfg")), FreshFile());
}

TEST_F(ConfigFileTest, SavedFileOpensIntoAFreshSetWithEveryText)
{
    CParTypeV edited;
    // Checked stores change an input type, an item text, table fields and P23004, so the round
    // trip covers more than defaults.
    edited.SetValueText(50, "1", true);
    edited.SetValueText(7, "m\\5c\\81", true);
    edited.SetValueText(21000, "1", true);
    edited.SetValueText(21001, "3", true);
    edited.SetValueText(21006, "50.00", true);
    edited.SetValueText(23004, "60", true);
    const CParTypeV sources[] = {CParTypeV(), edited};
    for (const CParTypeV& source : sources) {
        source.SaveToFile(PathOf("a.cfg"));
        CParTypeV loaded;
        loaded.LoadFromFile(PathOf("a.cfg"));
        EXPECT_EQ(Snapshot(loaded), Snapshot(source));
    }
    EXPECT_EQ(edited.GetValueText(7), "m\\\\\\81");
}

TEST_F(ConfigFileTest, SaveFailureReportsItAndSaysAPreviousFileWasKeptOnlyWhenThereWasOne)
{
    const std::string missing = PathOf("missing/a.cfg");
    // A folder that does not exist gives the new-file message, with the path and the reason.
    EXPECT_EQ(ErrorOf([&] { CParTypeV().SaveToFile(missing); }),
              FormatInserts(Message("IDS_MSG_CANNOT_SAVE_NEW_FILE"), {missing, MissingFolderReason()}));

    const std::string readOnly = PathOf("a.cfg");
    WriteFile(readOnly, "previous");
    // With only read permission, the save must fail with the read-only reason nested in the save
    // message, and the old content must stay.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    EXPECT_EQ(ErrorOf([&] { CParTypeV().SaveToFile(readOnly); }),
              FormatInserts(Message("IDS_MSG_CANNOT_SAVE_FILE"),
                            {readOnly, FormatInserts(Message("IDS_MSG_FILE_READ_ONLY"), {readOnly})}));
    EXPECT_EQ(ReadFile(readOnly), "previous");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);  // Windows removes no read-only file
}

// Each case builds its file and expected message through function pointers, so nothing is
// formatted before the test runs.
struct LoadFailure {
    const char* name;
    std::string (*file)();
    std::string (*expected)();
};

std::string DifferentModel() { return Message("IDS_MSG_LOAD_PAR_DIF_MODEL"); }

// The model name is compared case-sensitively. A missing value key, heading key, table cell or
// [HEAD] section counts as another model, and so does an empty file.
const LoadFailure kLoadFailures[] = {
    {"other model", [] { return Replaced(FreshFile(), "MODEL=Z9RXV", "MODEL=Z9RXM"); }, DifferentModel},
    {"model in lower case", [] { return Replaced(FreshFile(), "MODEL=Z9RXV", "MODEL=z9rxv"); }, DifferentModel},
    {"no HEAD section", [] { return Replaced(FreshFile(), "[HEAD]\r\nMODEL=Z9RXV\r\n", ""); }, DifferentModel},
    {"missing value key", [] { return Replaced(FreshFile(), "P23004=10\r\n", ""); }, DifferentModel},
    {"missing heading key", [] { return Replaced(FreshFile(), "P65006=\r\n", ""); }, DifferentModel},
    {"missing table cell", [] { return Replaced(FreshFile(), "P21223=0.00\r\n", ""); }, DifferentModel},
    {"empty file", [] { return std::string(); }, DifferentModel},
    {"scale 0 % below its type's minimum",
     [] { return Replaced(FreshFile(), "P1=4.00\r\n", "P1=-0.01\r\n"); },
     [] { return OverRange(Caption("IDS_CAP_INPUT_SCALE0"), "0.00", "48.00"); }},
    {"input type outside the list",
     [] { return Replaced(FreshFile(), "P50=0\r\n", "P50=3\r\n"); },
     [] {
         // The expected text is built from the caption, the value, list entry 0, and index 2 with
         // its entry text.
         return NotInList(Caption("IDS_CAP_INPUT_TYPE"), "3", g_pResourceDatabase->GetParameterListText("ITYPE", "DC", 0),
                          2, g_pResourceDatabase->GetParameterListText("ITYPE", "DC", 2));
     }},
    {"output type outside the list",
     [] { return Replaced(FreshFile(), "P1000=0\r\n", "P1000=-1\r\n"); },
     [] {
         return NotInList(Caption("IDS_CAP_OUTPUT_TYPE"), "-1",
                          g_pResourceDatabase->GetParameterListText("OTYPE", "DC", 0), 2,
                          g_pResourceDatabase->GetParameterListText("OTYPE", "DC", 2));
     }},
    {"brightness outside the list",
     [] { return Replaced(FreshFile(), "P23003=3\r\n", "P23003=9\r\n"); },
     [] {
         return NotInList(Caption("IDS_CAP_BRIGHTNESS"), "9",
                          g_pResourceDatabase->GetParameterListText("BRIGHTNESS", "level", 0), 3,
                          g_pResourceDatabase->GetParameterListText("BRIGHTNESS", "level", 3));
     }},
    {"malformed number",
     [] { return Replaced(FreshFile(), "P1001=4.000\r\n", "P1001=4,000\r\n"); },
     [] { return Message("IDS_ERROR_INVALID_INPUT_VALUE"); }},
    {"malformed integer",
     [] { return Replaced(FreshFile(), "P23001=4\r\n", "P23001=4x\r\n"); },
     [] { return Message("IDS_ERROR_INVALID_INPUT_INT_VALUE"); }},
    {"filter time out of range",
     [] { return Replaced(FreshFile(), "P58=0\r\n", "P58=31\r\n"); },
     [] { return Message("IDS_MSG_OVER_RANGE_FILTER"); }},
    {"a fifth decimal that is not 0",
     [] { return Replaced(FreshFile(), "P10004=0.000\r\n", "P10004=-0.12345\r\n"); },
     [] {
         // -0.12345 has a fifth decimal that is not 0, unlike the trailing zeros that are accepted
         // elsewhere.
         return FormatInserts(Message("IDS_MSG_TOO_MANY_DECIMALS"), {Caption("IDS_CAP_OUTPUT_ZERO"), "-0.12345"});
     }},
    {"last table cell out of range",
     [] { return Replaced(FreshFile(), "P21223=0.00\r\n", "P21223=105.01\r\n"); },
     [] {
         // The caption numbers the cell 111, which is the last y cell of the table's 111 pairs.
         return OverRange(FormatPrintf(Caption("IDS_CAP_TABLE_Y"), 111), "-5.00", "105.00");
     }},
};

TEST_F(ConfigFileTest, LoadFailuresRaiseTheirMessageAndChangeNothing)
{
    CParTypeV set;
    // The set is first moved off its defaults, so a load that changed anything would show in the
    // snapshot.
    set.SetValueText(0, "2", true);
    set.SetValueText(23003, "1", true);
    set.SetValueText(20000, "1", true);
    const std::string before = Snapshot(set);
    for (const LoadFailure& failure : kLoadFailures) {
        // An empty expected text could match an empty error result, so each case must carry a real
        // message.
        ASSERT_FALSE(failure.expected().empty()) << failure.name;
        WriteFile(PathOf("bad.cfg"), failure.file());
        EXPECT_EQ(ErrorOf([&] { set.LoadFromFile(PathOf("bad.cfg")); }), failure.expected()) << failure.name;
        // Every failing load must leave the whole set as before, not partly loaded.
        EXPECT_EQ(Snapshot(set), before) << failure.name;
    }
}

// Values with more digits than their usual decimals keep them in the file; round values keep
// the reference text, and trailing zeros past four decimals still open.
TEST_F(ConfigFileTest, EveryDigitTheLineCarriesSurvivesSaveAndOpen)
{
    CParTypeV set;
    // Device values are scaled by 10000. So -1234 writes -0.1234, 999876 writes 99.9876, and 40004
    // writes 4.0004 where the reference has 4.00.
    set.SetValue(10004, -1234, true);
    set.SetValue(10005, 999876, true);
    set.SetValue(1, 40004, true);
    set.SetValue(20007, 12345, true);
    set.SetValue(10009, 5678, true);
    set.SaveToFile(PathOf("exact.cfg"));
    std::string expected = Replaced(FreshFile(), "P10004=0.000\r\n", "P10004=-0.1234\r\n");
    expected = Replaced(expected, "P10005=100.000\r\n", "P10005=99.9876\r\n");
    expected = Replaced(expected, "P1=4.00\r\n", "P1=4.0004\r\n");
    expected = Replaced(expected, "P20007=0.00\r\n", "P20007=1.2345\r\n");
    // P10009 is absent from the reference file, so its non-zero value 5678 gets a line of its own
    // before [HEAD].
    expected = Replaced(expected, "[HEAD]", "P10009=0.5678\r\n[HEAD]");
    EXPECT_EQ(ReadFile(PathOf("exact.cfg")), expected);

    CParTypeV opened;
    opened.SetValue(10008, 777, true);  // a file without the key holds 0
    opened.LoadFromFile(PathOf("exact.cfg"));
    // Each loaded value must equal the saved one. So 10008 returns to 0, replacing the 777 stored
    // beforehand.
    for (const int id : {10004, 10005, 1, 20007, 10008, 10009})
        EXPECT_EQ(opened.GetValue(id), set.GetValue(id)) << id;

    WriteFile(PathOf("zeros.cfg"), Replaced(FreshFile(), "P1=4.00\r\n", "P1=4.000000\r\n"));
    // 4.000000 has more than four decimals, but the extra digits are zeros, so it loads as 40000.
    opened.LoadFromFile(PathOf("zeros.cfg"));
    EXPECT_EQ(opened.GetValue(1), 40000);
}

// What the user types keeps the item's usual decimals; the list shows a value's extra digits.
TEST_F(ConfigFileTest, TypedValuesKeepTheirUsualDecimals)
{
    CParTypeV set;
    CParEdit edit;
    edit.Result = CParEdit::ResultText;
    edit.Text = "4.0004";
    // ApplyEdit keeps the item's two decimals, so 4.0004 becomes 40000. The checked SetValueText
    // keeps 40004, which the list shows as 4.0004.
    set.ApplyEdit(1, edit);
    EXPECT_EQ(set.GetValue(1), 40000);
    set.SetValueText(1, "4.0004", true);
    EXPECT_EQ(set.FormatValue(1, set.GetValue(1), true), "4.0004 (mA)");
}

TEST_F(ConfigFileTest, ASetWhoseFileWouldNotOpenAgainIsNotSaved)
{
    // Unchecked stores are how a device's values arrive.
    CParTypeV set;
    set.SetValueText(23003, "9", false);
    WriteFile(PathOf("kept.cfg"), "previous");
    const std::string inner = NotInList(Caption("IDS_CAP_BRIGHTNESS"), "9",
                                        g_pResourceDatabase->GetParameterListText("BRIGHTNESS", "level", 0), 3,
                                        g_pResourceDatabase->GetParameterListText("BRIGHTNESS", "level", 3));
    // The save is refused as a whole, naming the caption, key, value text and the reason the file
    // would not open. The old file stays as it was.
    EXPECT_EQ(ErrorOf([&] { set.SaveToFile(PathOf("kept.cfg")); }),
              FormatInserts(Message("IDS_MSG_UNSAVABLE_ITEM"),
                            {Caption("IDS_CAP_BRIGHTNESS"), "P23003", set.GetValueText(23003), inner}));
    EXPECT_EQ(ReadFile(PathOf("kept.cfg")), "previous");
}

TEST_F(ConfigFileTest, MissingFileReadsAsAnotherModel)
{
    CParTypeV set;
    // An absent file is reported like a file for another model.
    EXPECT_EQ(ErrorOf([&] { set.LoadFromFile(PathOf("absent.cfg")); }), DifferentModel());
}

TEST_F(ConfigFileTest, FileScalesLoadWhateverTheSetHeldBefore)
{
    // Type 1 in the file with scale 0 % above the set's current scale 100 %.
    std::string text = Replaced(FreshFile(), "P0=0\r\n", "P0=1\r\n");
    text = Replaced(text, "P1=4.00\r\n", "P1=500.0\r\n");
    text = Replaced(text, "P2=20.00\r\n", "P2=900.0\r\n");
    WriteFile(PathOf("a.cfg"), text);
    CParTypeV set;
    set.LoadFromFile(PathOf("a.cfg"));
    EXPECT_EQ(set.GetValue(1), 5000000);
    EXPECT_EQ(set.GetValue(2), 9000000);
}

TEST_F(ConfigFileTest, KeysAreFoundWhateverTheirCaseAndTheFirstWins)
{
    std::string text = Replaced(FreshFile(), "[SETTING]", "[setting]");
    // A lowercase key with blanks around the equals sign is matched, and because it comes first it
    // wins over P23004=30.
    text = Replaced(text, "P23004=10\r\n", "p23004 = 20\r\nP23004=30\r\n");
    WriteFile(PathOf("a.cfg"), text);
    CParTypeV set;
    set.LoadFromFile(PathOf("a.cfg"));
    EXPECT_EQ(set.GetValue(23004), 20);
}

TEST_F(ConfigFileTest, TrailingTextOnTheModelLineIsAnotherModel)
{
    // The model value must equal the expected name exactly, so a suffix counts as another model.
    WriteFile(PathOf("a.cfg"), Replaced(FreshFile(), "MODEL=Z9RXV", "MODEL=Z9RXV-2"));
    CParTypeV set;
    EXPECT_EQ(ErrorOf([&] { set.LoadFromFile(PathOf("a.cfg")); }), DifferentModel());
}

} // namespace
