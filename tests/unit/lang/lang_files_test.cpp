// Checks the shipped language files: that the program accepts them, that both
// languages answer the same keys with the same format conversions, and that every
// key the sources look up is there.
#include "text/resource_database.h"
#include "text/text_format.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kEnglish = "English.lng";
const char* const kJapanese = "Japanese.lng";

// A key is the path of its lookup: "text/K", "gui/D/C", "message/K",
// "parameter/P/K" or "parameter/P/L/N" (both list forms give the last one).
using KeyPath = std::vector<std::string>;

// Joins the parts with slashes, e.g. {"gui", "102", "0"} gives "gui/102/0"; an empty path gives an
// empty string.
std::string Join(const KeyPath& path)
{
    std::string joined;
    for (const std::string& part : path)
        joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

struct CLanguageFile {
    std::map<std::string, std::string> texts;  // joined key path -> text
    // The same joined keys mapped back to their parts, for LookUp and for KeyNames.
    std::map<std::string, KeyPath> paths;
    std::vector<std::string> problems;         // duplicates and elements no lookup reaches

    void Add(const KeyPath& path, const std::string& text)
    {
        const std::string key = Join(path);
        // emplace keeps the first text of a repeated key and records the repeat as a problem, so
        // every later test sees only the first occurrence.
        if (!texts.emplace(key, text).second)
            problems.push_back("duplicate " + key);
        paths.emplace(key, path);
    }
    void Stray(const pugi::xml_node& node, const std::string& where)
    {
        problems.push_back("unexpected <" + std::string(node.name()) + "> in " + where);
    }
    // Collects the last part of each path, so message keys, parameter text names and list indexes
    // all land in one set; HoldEveryKeyTheSourcesName only asks whether a name exists somewhere,
    // not in which section.
    std::set<std::string> KeyNames() const
    {
        std::set<std::string> names;
        for (const auto& [key, path] : paths)
            names.insert(path.back());
        return names;
    }
};

std::string TextOf(const pugi::xml_node& node) { return node.text().as_string(); }

// Both list forms, a bare text entry or an item that holds a text, give the same four-part path,
// so writing one index of a list both ways counts as a duplicate.
void CollectList(CLanguageFile& file, const std::string& parameter, const pugi::xml_node& list)
{
    const std::string name = list.attribute("name").value();
    for (const pugi::xml_node& entry : list.children()) {
        const std::string index = entry.attribute("name").value();
        if (std::string(entry.name()) == "text")
            file.Add({"parameter", parameter, name, index}, TextOf(entry));
        else if (std::string(entry.name()) == "item")
            file.Add({"parameter", parameter, name, index}, TextOf(entry.child("text")));
        else
            file.Stray(entry, "list " + name);
    }
}

// Direct text children give three-part paths under the parameter name, list children are walked by
// CollectList, and anything else is recorded as a stray.
void CollectParameter(CLanguageFile& file, const pugi::xml_node& parameter)
{
    const std::string name = parameter.attribute("name").value();
    for (const pugi::xml_node& child : parameter.children()) {
        if (std::string(child.name()) == "text")
            file.Add({"parameter", name, child.attribute("name").value()}, TextOf(child));
        else if (std::string(child.name()) == "list")
            CollectList(file, name, child);
        else
            file.Stray(child, "parameter " + name);
    }
}

// Each text child adds its name to a copy of prefix; e.g. prefix {"message"} and name
// IDS_MSG_OFFLINE give message/IDS_MSG_OFFLINE.
void CollectTexts(CLanguageFile& file, const pugi::xml_node& parent, KeyPath prefix)
{
    for (const pugi::xml_node& child : parent.children()) {
        if (std::string(child.name()) != "text") {
            file.Stray(child, Join(prefix));
            continue;
        }
        KeyPath path = prefix;
        path.push_back(child.attribute("name").value());
        file.Add(path, TextOf(child));
    }
}

CLanguageFile ReadLanguageFile(const std::string& fileName)
{
    pugi::xml_document document;
    const std::string path = (fs::path(Z9_LANG_DIR) / fileName).string();
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    // A parse failure is reported but not fatal: the empty document then yields no entries, and
    // the key tests fail on what is missing.
    EXPECT_TRUE(parsed) << path << ": " << parsed.description() << " at offset " << parsed.offset;
    CLanguageFile file;
    // application, filetype and language are header elements checked by
    // PassesTheProgramsValidityChecks, so they are neither recorded nor flagged; any other unknown
    // child of root is a stray.
    for (const pugi::xml_node& child : document.child("root").children()) {
        const std::string kind = child.name();
        if (kind == "text")
            file.Add({"text", child.attribute("name").value()}, TextOf(child));
        else if (kind == "gui")
            CollectTexts(file, child, {"gui", child.attribute("name").value()});
        else if (kind == "message")
            CollectTexts(file, child, {"message"});
        else if (kind == "parameter")
            CollectParameter(file, child);
        else if (kind != "application" && kind != "filetype" && kind != "language")
            file.Stray(child, "root");
    }
    return file;
}

const CLanguageFile& LanguageFile(const std::string& fileName)
{
    // Both files are read once per process on first use and shared by every test; at() throws for
    // any name other than the two shipped files.
    static const std::map<std::string, CLanguageFile> files = {
        {kEnglish, ReadLanguageFile(kEnglish)}, {kJapanese, ReadLanguageFile(kJapanese)}};
    return files.at(fileName);
}

// What a text asks of its formatter: printf conversions in order, numbered inserts,
// and percent signs that are neither (harmless unless the text is a printf format).
struct CFormat {
    // Kept in order of appearance, since printf consumes its arguments in that order.
    std::vector<std::string> conversions;
    // A set, because the order and repeats of numbered inserts do not matter.
    std::set<int> inserts;
    // Counted for the printf check, but left out of equality.
    int nStray = 0;

    // nStray is ignored, so two translations match when they ask for the same arguments, even if
    // their plain percent signs differ.
    bool operator==(const CFormat& other) const
    {
        return conversions == other.conversions && inserts == other.inserts;
    }
};

// Lets gtest print a CFormat in a failed EXPECT_EQ, e.g. conversions { %d } inserts { %1 %2 }.
std::ostream& operator<<(std::ostream& out, const CFormat& format)
{
    out << "conversions {";
    for (const std::string& conversion : format.conversions)
        out << ' ' << conversion;
    out << " } inserts {";
    for (int insert : format.inserts)
        out << " %" << insert;
    return out << " }";
}

CFormat ParseFormat(const std::string& text)
{
    // Flags, width, optional precision, optional length and one conversion letter;
    // match_continuous makes it match only right after the percent sign.
    static const std::regex conversion(R"([-+#0]*[0-9]*(\.[0-9]*)?(hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcspn])");
    CFormat format;
    // Each branch moves i past what it consumed before the next find, and every branch moves it at
    // least one place, so the loop ends.
    for (std::size_t i = text.find('%'); i != std::string::npos; i = text.find('%', i)) {
        const std::string rest = text.substr(i + 1);
        std::smatch match;
        // An escaped percent sign counts as nothing.
        if (!rest.empty() && rest[0] == '%') {
            i += 2;
        } else if (!rest.empty() && rest[0] >= '1' && rest[0] <= '9') {
            format.inserts.insert(rest[0] - '0');
            i += 2;
        } else if (std::regex_search(rest, match, conversion, std::regex_constants::match_continuous)) {
            format.conversions.push_back("%" + match.str());
            i += 1 + match.length();
        } else {
            ++format.nStray;
            ++i;
        }
    }
    return format;
}

// The texts the code fills, with what it passes: printf conversions or %1 %2 %3.
const std::map<std::string, CFormat> kFormattedTexts = {
    {"message/IDS_MSG_CANNOT_OPEN_COM", {{"%s"}, {}}},
    {"message/IDS_MSG_INVALID_USER_UINT_CHR", {{"%s"}, {}}},
    {"message/IDS_CMP_MSG02", {{"%d"}, {}}},
    {"parameter/PARAMETER/IDS_CAP_TABLE_X", {{"%d"}, {}}},
    {"parameter/PARAMETER/IDS_CAP_TABLE_Y", {{"%d"}, {}}},
    {"message/IDS_MSG_OVER_RANGE", {{}, {1, 2, 3}}},
    {"message/IDS_MSG_INVALID_0_100_VAL", {{}, {1, 2, 3}}},
    {"message/IDS_MSG_INVALID_0_100_DEG", {{}, {1, 2, 3}}},
    {"message/IDS_MSG_CANNOT_SAVE_FILE", {{}, {1, 2}}},
    {"message/IDS_MSG_COM_PERMISSION", {{}, {1, 2}}},
    {"message/IDS_MSG_SAVE_CHANGES", {{}, {1}}},
    {"message/IDS_MSG_RECENT_FILE_GONE", {{}, {1}}},
    {"message/IDS_MSG_FILE_NOT_FOUND", {{}, {1}}},
};

// Each test runs once per shipped file: m_db is the program's own database loaded with that file,
// while File() gives the same file read directly as XML, so the two can be compared.
class LanguageFileTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        m_db.SetDirectory(Z9_LANG_DIR);
        m_db.Create();
        m_db.Load(GetParam());
    }
    const CLanguageFile& File() const { return LanguageFile(GetParam()); }

    CResourceDatabase m_db;
};

TEST_P(LanguageFileTest, PassesTheProgramsValidityChecks)
{
    // A separate database, so that Load runs inside EXPECT_NO_THROW, which the load in SetUp
    // lacks.
    CResourceDatabase db;
    db.SetDirectory(Z9_LANG_DIR);
    db.Create();
    EXPECT_NO_THROW(db.Load(GetParam()));
    // The header elements that ReadLanguageFile passes over are checked here through the program's
    // own node lookup.
    EXPECT_EQ(db.GetNodeText("/root/application"), "Z9RCFG");
    EXPECT_EQ(db.GetNodeText("/root/filetype"), "language");
    EXPECT_FALSE(db.GetLanguageName().empty());
}

TEST_P(LanguageFileTest, HasNoDuplicateStrayOrEmptyEntries)
{
    EXPECT_TRUE(File().problems.empty()) << ::testing::PrintToString(File().problems);
    // An empty text would pass every key check yet show nothing.
    for (const auto& [key, text] : File().texts)
        EXPECT_FALSE(text.empty()) << key;
}

// Routes a key path to the lookup that reads it: path[0] picks the section, gui parts and list
// indexes go through std::stoi, and a parameter path of three parts is a plain text while one of
// four parts is a list entry.
std::string LookUp(const CResourceDatabase& db, const KeyPath& path)
{
    const std::string& kind = path[0];
    if (kind == "text")
        return db.GetText(path[1]);
    if (kind == "gui")
        return db.GetGuiText(std::stoi(path[1]), std::stoi(path[2]));
    if (kind == "message")
        return db.GetMessageText(path[1]);
    if (path.size() == 3)
        return db.GetParameterText(path[1], path[2]);
    return db.GetParameterListText(path[1], path[2], std::stoi(path[3]));
}

TEST_P(LanguageFileTest, EveryEntryIsReachedByItsLookup)
{
    // Each entry read from the XML must come back unchanged from the program's lookup by its path,
    // so an element the program does not reach at that path fails here.
    for (const auto& [key, path] : File().paths)
        EXPECT_EQ(LookUp(m_db, path), File().texts.at(key)) << key;
}

TEST_P(LanguageFileTest, FormattedTextsCarryWhatTheCodePasses)
{
    for (const auto& [key, expected] : kFormattedTexts) {
        const auto text = File().texts.find(key);
        // ASSERT ends this test at the first missing key, since there is then no text to parse.
        ASSERT_NE(text, File().texts.end()) << key;
        const CFormat format = ParseFormat(text->second);
        EXPECT_EQ(format, expected) << key << ": " << text->second;
        // A lone percent in a printf format would be read as a conversion, so texts with
        // conversions must write %% instead; texts with only inserts may keep lone percents.
        if (!format.conversions.empty()) {
            EXPECT_EQ(format.nStray, 0) << key << " needs %% for a percent sign: " << text->second;
        }
    }
}

// Inserts are harmless wherever they stand; a printf conversion only belongs
// where the code passes a matching argument.
TEST_P(LanguageFileTest, NoOtherTextHasPrintfConversions)
{
    for (const auto& [key, text] : File().texts) {
        // The texts in kFormattedTexts were checked by the previous test; every other text must
        // have no conversion, whatever inserts it has.
        if (!kFormattedTexts.contains(key)) {
            EXPECT_TRUE(ParseFormat(text).conversions.empty()) << key << ": " << text;
        }
    }
}

TEST_P(LanguageFileTest, FormattedTextsTakeTheirArguments)
{
    // Filling each text with a sample argument and finding that argument in the result shows the
    // formatter takes the text as written.
    const std::string openCom = FormatPrintf(m_db.GetMessageText("IDS_MSG_CANNOT_OPEN_COM"), "ttyUSB7");
    EXPECT_NE(openCom.find("ttyUSB7"), std::string::npos) << openCom;
    // The argument itself holds a percent sign, which must come through as it is.
    const std::string userUnit = FormatPrintf(m_db.GetMessageText("IDS_MSG_INVALID_USER_UINT_CHR"), "0-9%A-Z");
    EXPECT_NE(userUnit.find("0-9%A-Z"), std::string::npos) << userUnit;
    const std::string differences = FormatPrintf(m_db.GetMessageText("IDS_CMP_MSG02"), 17);
    EXPECT_NE(differences.find("17"), std::string::npos) << differences;
    for (const char* cell : {"IDS_CAP_TABLE_X", "IDS_CAP_TABLE_Y"}) {
        const std::string caption = FormatPrintf(m_db.GetParameterText("PARAMETER", cell), 111);
        EXPECT_NE(caption.find("111"), std::string::npos) << caption;
    }
    const std::string range = FormatInserts(m_db.GetMessageText("IDS_MSG_OVER_RANGE"), {"Caption", "-5.00", "105.00"});
    for (const char* insert : {"Caption", "-5.00", "105.00"})
        EXPECT_NE(range.find(insert), std::string::npos) << range;
    // The permission text must put the second insert, the group, right after usermod -aG.
    const std::string permission =
        FormatInserts(m_db.GetMessageText("IDS_MSG_COM_PERMISSION"), {"/dev/ttyUSB0", "dialout"});
    EXPECT_NE(permission.find("usermod -aG dialout"), std::string::npos) << permission;
}

struct CListSize {
    const char* parameter;
    const char* list;
    int nEntries;
};

// Choices are offered up to the first index without a text, so each list has
// exactly the entries the models use.
const CListSize kListSizes[] = {
    {"ITYPE", "DC", 3},        {"ITYPE", "RTD", 8},       {"ITYPE", "TC", 13},
    {"OTYPE", "DC", 3},        {"SCALING", "decimal", 6}, {"SCALING", "unit", 68},
    {"LINEARIZE", "enableflag", 2}, {"DISPLAY", "item", 13}, {"CHANNEL", "item", 3},
    {"BRIGHTNESS", "level", 4}, {"TEMPSENSOR", "decimal", 3}, {"TEMPSENSOR", "UNIT", 3},
    {"TEMPSENSOR", "BOTYPE", 3}, {"TEMPSENSOR", "WIRES", 2}, {"TEMPSENSOR", "CJC", 2},
    {"SYNCHRO", "ROTATING", 2}, {"PARAMETER", "UNIT", 16},
};

TEST_P(LanguageFileTest, ListsRunWithoutGapsToTheirLastEntry)
{
    // For ITYPE/DC with 3 entries, indexes 0, 1 and 2 must have text and index 3 must be empty; an
    // empty index inside the range would cut the offered choices short.
    for (const CListSize& size : kListSizes) {
        for (int i = 0; i < size.nEntries; ++i)
            EXPECT_FALSE(m_db.GetParameterListText(size.parameter, size.list, i).empty())
                << size.parameter << '/' << size.list << '/' << i;
        // The first empty index marks the end, so a text at index nEntries would offer one choice
        // too many.
        EXPECT_EQ(m_db.GetParameterListText(size.parameter, size.list, size.nEntries), "")
            << size.parameter << '/' << size.list << " has more than " << size.nEntries << " entries";
    }
}

struct CFixedEntry {
    const char* parameter;
    const char* list;
    int nIndex;
    const char* text;
};

// Units the code relies on by index; the same symbols in every language.
const CFixedEntry kFixedEntries[] = {
    {"TEMPSENSOR", "UNIT", 0, "°C"}, {"TEMPSENSOR", "UNIT", 1, "°F"}, {"TEMPSENSOR", "UNIT", 2, "K"},
    {"PARAMETER", "UNIT", 4, "mA"},  {"PARAMETER", "UNIT", 5, "mV"},  {"PARAMETER", "UNIT", 6, "V"},
    {"PARAMETER", "UNIT", 7, "%"},   {"PARAMETER", "UNIT", 8, "Ω"},   {"PARAMETER", "UNIT", 10, "s"},
    {"PARAMETER", "UNIT", 14, "°"},  {"PARAMETER", "UNIT", 15, "s"},  {"SCALING", "unit", 63, "%"},
};

TEST_P(LanguageFileTest, UnitEntriesHoldTheirSymbols)
{
    // Compared byte for byte, so the degree, ohm and other symbols must be exactly the same
    // characters in each file.
    for (const CFixedEntry& entry : kFixedEntries)
        EXPECT_EQ(m_db.GetParameterListText(entry.parameter, entry.list, entry.nIndex), entry.text)
            << entry.parameter << '/' << entry.list << '/' << entry.nIndex;
}

// Every key the program looks up, by the lookup that reads it.
const char* const kRequiredKeys[] = {
    "text/IDS_SEC1", "text/IDS_SEC2", "text/IDS_SEC3", "text/IDS_SEC4", "text/IDS_SEC5", "text/IDS_SEC6",
    "text/IDS_SEC7", "text/IDS_SEC8", "text/IDS_SEC9", "text/IDS_COM_STATE1", "text/IDS_COM_STATE2",
    "text/IDS_CONNECT1", "text/IDS_CONNECT2", "text/IDS_ABOUTBOX", "text/IDS_DEVICEID_TYPE_V",
    "text/IDS_DEVICEID_TYPE_T", "text/IDS_DEVICEID_TYPE_R", "text/IDS_DEVICEID_TYPE_M", "text/IDS_DEVICEID_TYPE_S",
    "text/IDS_CALIB_INPUT0", "text/IDS_CALIB_INPUT100", "text/IDS_CALIB_INPUT0_S", "text/IDS_CALIB_INPUT100_S",
    "text/IDS_LIST_COL3", "text/IDS_LIST_COL4", "text/IDS_LIST_COL5", "text/IDS_LIST_COL6",
    "text/IDS_UTILITY_TABLE_FILE",
    "gui/102/0", "gui/102/1069", "gui/102/1048", "gui/102/1047", "gui/102/1050", "gui/102/1045", "gui/102/1046",
    "gui/102/1044", "gui/102/1054", "gui/102/1053", "gui/102/1049", "gui/102/1052", "gui/102/1055",
    "gui/102/1070", "gui/102/1042", "gui/102/1043", "gui/102/1071", "gui/102/1061",
    "gui/130/1078", "gui/130/1080", "gui/130/1081", "gui/130/1075", "gui/130/1076", "gui/130/1039",
    "gui/130/1079", "gui/130/1082", "gui/130/1083", "gui/130/1077", "gui/130/1092", "gui/130/1044",
    "gui/131/1084", "gui/131/1018", "gui/131/1019", "gui/131/1020", "gui/131/1022", "gui/131/1021",
    "gui/131/1075", "gui/131/1076", "gui/131/1085", "gui/131/1023", "gui/131/1024", "gui/131/1025",
    "gui/131/1027", "gui/131/1026", "gui/131/1077", "gui/131/1092",
    "gui/134/0", "gui/134/2", "gui/135/0", "gui/135/1", "gui/135/2", "gui/135/1087",
    "gui/139/1065", "gui/139/1064", "gui/139/1086", "gui/139/1075", "gui/139/1076", "gui/139/1067",
    "gui/140/1077", "gui/140/1039", "gui/140/1040", "gui/140/1041",
    "gui/141/0", "gui/141/1", "gui/141/2", "gui/141/1029", "gui/141/1030", "gui/158/1055", "gui/134/1056",
    "message/IDS_MSG_OFFLINE", "message/IDS_MSG_DISCONNECT", "message/IDS_MSG_UPLOAD", "message/IDS_MSG_DOWNLOAD",
    "message/IDS_MSG_CANNOT_OPEN_COM", "message/IDS_MSG_COM_PERMISSION", "message/IDS_MSG_CANNOT_COM_SETTING",
    "message/IDS_MSG_GICOMMAND_NOT_RESPONDING", "message/IDS_MSG_INVALID_G_RESPONSE",
    "message/IDS_MSG_INVALID_I_RESPONSE", "message/IDS_MSG_INVALID_D_RESPONSE",
    "message/IDS_MSG_DIF_DEVIE_DOWNLOAD_ERROR", "message/IDS_MSG_DIF_DEVIE_COMPARE_ERROR", "message/IDS_FILTER",
    "message/IDS_MSG_LOAD_PAR_DIF_MODEL", "message/IDS_MSG_LOAD_PAR_ERROR", "message/IDS_MSG_CANNOT_SAVE_FILE",
    "message/IDS_ERROR_INVALID_INPUT_VALUE", "message/IDS_ERROR_INVALID_INPUT_INT_VALUE",
    "message/IDS_MSG_OVER_RANGE", "message/IDS_MSG_OVER_RANGE_FILTER", "message/IDS_MSG_INVALID_USER_UINT_CHR",
    "message/IDS_MSG_INVALID_CHARNUM_OVER", "message/IDS_MSG_INVALID_USER_SPECIAL_CHR",
    "message/IDS_MSG_INVALID_0_100_VAL", "message/IDS_MSG_INVALID_0_100_DEG", "message/IDS_CMP_MSG01",
    "message/IDS_CMP_MSG02", "message/IDS_TABLE", "message/IDS_TFE_MSG01", "message/IDS_TFE_MSG02",
    "message/IDS_TFE_MSG03", "message/IDS_TFE_MSG04",
    "parameter/PARAMETER/IDS_CAP_UNIT", "parameter/PARAMETER/IDS_CAP_INPUT_UNIT", "parameter/PARAMETER/IDS_CAP_INPUT",
    "parameter/PARAMETER/IDS_CAP_INPUT_TYPE", "parameter/PARAMETER/IDS_CAP_INPUT_POSITION0",
    "parameter/PARAMETER/IDS_CAP_INPUT_POSITION100", "parameter/PARAMETER/IDS_CAP_ROTATING_DIRECTION",
    "parameter/PARAMETER/IDS_CAP_INPUT_SCALE0", "parameter/PARAMETER/IDS_CAP_INPUT_SCALE100",
    "parameter/PARAMETER/IDS_CAP_INPUT_DISPLAY_SCALE0", "parameter/PARAMETER/IDS_CAP_INPUT_DISPLAY_SCALE100",
    "parameter/PARAMETER/IDS_CAP_INPUT_DECIMAL_POINT", "parameter/PARAMETER/IDS_CAP_INPUT_DECIMAL_POINT_R",
    "parameter/PARAMETER/IDS_CAP_INPUT_SCALLING_UNIT", "parameter/PARAMETER/IDS_CAP_INPUT_SCALLING_USER",
    "parameter/PARAMETER/IDS_CAP_BO_TYPE", "parameter/PARAMETER/IDS_CAP_INPUT_WIRE",
    "parameter/PARAMETER/IDS_CAP_WIRE_RESIST", "parameter/PARAMETER/IDS_CAP_CJC",
    "parameter/PARAMETER/IDS_CAP_CJM_TEMP", "parameter/PARAMETER/IDS_CAP_OUTPUT",
    "parameter/PARAMETER/IDS_CAP_OUTPUT_TYPE", "parameter/PARAMETER/IDS_CAP_OUTPUT_SCALE0",
    "parameter/PARAMETER/IDS_CAP_OUTPUT_SCALE100", "parameter/PARAMETER/IDS_CAP_OVERRANGE_OUTPUT0",
    "parameter/PARAMETER/IDS_CAP_OVERRANGE_OUTPUT100", "parameter/PARAMETER/IDS_CAP_ADJUST",
    "parameter/PARAMETER/IDS_CAP_FILTER_TIME", "parameter/PARAMETER/IDS_CAP_INPUT_ZERO",
    "parameter/PARAMETER/IDS_CAP_INPUT_SPAN", "parameter/PARAMETER/IDS_CAP_OUTPUT_ZERO",
    "parameter/PARAMETER/IDS_CAP_OUTPUT_SPAN", "parameter/PARAMETER/IDS_CAP_DISPLAY",
    "parameter/PARAMETER/IDS_CAP_DISPLAY_SETTING_UP", "parameter/PARAMETER/IDS_CAP_DISPLAY_SETTING_LOW",
    "parameter/PARAMETER/IDS_CAP_CHANNEL_ENABLE", "parameter/PARAMETER/IDS_CAP_BRIGHTNESS",
    "parameter/PARAMETER/IDS_CAP_DISPLAY_TIMEOUT", "parameter/PARAMETER/IDS_CAP_XY_LINEA",
    "parameter/PARAMETER/IDS_CAP_LINEARIZER", "parameter/PARAMETER/IDS_CAP_TABLE_SIZE",
    "parameter/PARAMETER/IDS_CAP_TABLE_X", "parameter/PARAMETER/IDS_CAP_TABLE_Y",
    "parameter/PARAMETER/IDS_CAP_INPUT1", "parameter/PARAMETER/IDS_CAP_INPUT2",
    "parameter/PARAMETER/IDS_CAP_OUTPUT1", "parameter/PARAMETER/IDS_CAP_OUTPUT2",
    "parameter/PARAMETER/IDS_DEVINFO_INPUT1_VALUE", "parameter/PARAMETER/IDS_DEVINFO_RTD_RESIST1",
    "parameter/PARAMETER/IDS_DEVINFO_CJM1", "parameter/PARAMETER/IDS_DEVINFO_TC_VOLTAGE1",
    "parameter/PARAMETER/IDS_DEVINFO_OUTPUT1_VALUE", "parameter/PARAMETER/IDS_DEVINFO_ERROR1",
    "parameter/PARAMETER/IDS_DEVINFO_INPUT2_VALUE", "parameter/PARAMETER/IDS_DEVINFO_RTD_RESIST2",
    "parameter/PARAMETER/IDS_DEVINFO_CJM2", "parameter/PARAMETER/IDS_DEVINFO_TC_VOLTAGE2",
    "parameter/PARAMETER/IDS_DEVINFO_OUTPUT2_VALUE", "parameter/PARAMETER/IDS_DEVINFO_ERROR2",
    "parameter/PARAMETER/IDS_DEVINFO_STATUS", "parameter/PARAMETER/IDS_DEVINFO_MODEL",
    "parameter/PARAMETER/IDS_DEVINFO_SOFT_VERSION",
    "parameter/STATUS/IDS_STATUS_GOOD", "parameter/STATUS/IDS_STATUS_NONE", "parameter/STATUS/IDS_STATUS_AO_FIXED",
    "parameter/STATUS/IDS_STATUS_LOCK", "parameter/STATUS/IDS_STATUS_OVER_RANGE_U",
    "parameter/STATUS/IDS_STATUS_OVER_RANGE_D", "parameter/STATUS/IDS_STATUS_SCALING_ERROR_U",
    "parameter/STATUS/IDS_STATUS_SCALING_ERROR_D", "parameter/STATUS/IDS_STATUS_BURNOUT_U",
    "parameter/STATUS/IDS_STATUS_BURNOUT_D", "parameter/STATUS/IDS_STATUS_RTD_BO",
};

TEST_P(LanguageFileTest, HoldsEveryKeyTheProgramLooksUp)
{
    // Checks the joined paths read from the XML, so each key must sit in the right section, not
    // merely exist.
    for (const char* key : kRequiredKeys)
        EXPECT_TRUE(File().texts.contains(key)) << key;
}

// Names the instances English and Japanese after the file stems.
INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFileTest, ::testing::Values(kEnglish, kJapanese),
                         [](const auto& info) { return fs::path(info.param).stem().string(); });

// Only the joined keys; set iteration keeps them sorted.
std::set<std::string> KeysOf(const CLanguageFile& file)
{
    std::set<std::string> keys;
    for (const auto& [key, text] : file.texts)
        keys.insert(key);
    return keys;
}

// The keys of all that are not in removed, in sorted order; given english and japanese, it lists
// the keys only English has.
std::vector<std::string> Without(const std::set<std::string>& all, const std::set<std::string>& removed)
{
    std::vector<std::string> rest;
    for (const std::string& key : all)
        if (!removed.contains(key))
            rest.push_back(key);
    return rest;
}

TEST(LanguageFiles, BothLanguagesHoldTheSameKeys)
{
    const std::set<std::string> english = KeysOf(LanguageFile(kEnglish));
    const std::set<std::string> japanese = KeysOf(LanguageFile(kJapanese));
    EXPECT_TRUE(Without(english, japanese).empty())
        << "only in English: " << ::testing::PrintToString(Without(english, japanese));
    EXPECT_TRUE(Without(japanese, english).empty())
        << "only in Japanese: " << ::testing::PrintToString(Without(japanese, english));
}

TEST(LanguageFiles, BothLanguagesFormatTheSameWay)
{
    const CLanguageFile& english = LanguageFile(kEnglish);
    const CLanguageFile& japanese = LanguageFile(kJapanese);
    // Only keys present in both files are compared; keys in just one are reported by
    // BothLanguagesHoldTheSameKeys.
    for (const auto& [key, text] : english.texts) {
        const auto translated = japanese.texts.find(key);
        if (translated != japanese.texts.end()) {
            // Equality covers the conversions in order and the insert numbers, not plain percent
            // signs.
            EXPECT_EQ(ParseFormat(translated->second), ParseFormat(text)) << key;
        }
    }
}

TEST(LanguageFiles, FormatParserTellsConversionsInsertsAndPlainPercents)
{
    // %% counts as nothing, %1 and %3 are inserts, and the percent before " more" and the one
    // after 100 at the end are the two strays.
    const CFormat format = ParseFormat("%1 of %3: %d, %-08.3lf %s 50 %% and 5 % more, 100%");
    EXPECT_EQ(format.conversions, (std::vector<std::string>{"%d", "%-08.3lf", "%s"}));
    EXPECT_EQ(format.inserts, (std::set<int>{1, 3}));
    EXPECT_EQ(format.nStray, 2);
}

// Key literals anywhere in the sources, with the file that names each first.
std::map<std::string, std::string> KeysInSources()
{
    // Matches a quoted identifier that starts with IDS_ and captures it without the quotes, e.g.
    // "IDS_MSG_OFFLINE" gives IDS_MSG_OFFLINE.
    static const std::regex keyLiteral("\"(IDS_[A-Z0-9_]+)\"");
    std::map<std::string, std::string> keys;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(Z9_SOURCE_DIR) / "src")) {
        const std::string extension = entry.path().extension().string();
        // Only regular .cpp and .h files under src are read.
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        std::stringstream content;
        content << std::ifstream(entry.path()).rdbuf();
        const std::string source = content.str();
        // emplace keeps the file where the walk first meets a key, and the walk's order is not
        // fixed; the file serves only the failure message.
        for (std::sregex_iterator it(source.begin(), source.end(), keyLiteral), end; it != end; ++it)
            keys.emplace((*it)[1].str(), entry.path().lexically_relative(Z9_SOURCE_DIR).string());
    }
    return keys;
}

TEST(LanguageFiles, HoldEveryKeyTheSourcesName)
{
    // Checked against KeyNames, so a literal counts as present if it names an entry in any section
    // of each file.
    const std::set<std::string> english = LanguageFile(kEnglish).KeyNames();
    const std::set<std::string> japanese = LanguageFile(kJapanese).KeyNames();
    for (const auto& [key, file] : KeysInSources()) {
        EXPECT_TRUE(english.contains(key)) << key << " (named in " << file << ") is missing in " << kEnglish;
        EXPECT_TRUE(japanese.contains(key)) << key << " (named in " << file << ") is missing in " << kJapanese;
    }
}

} // namespace
