/*
 * Tests of the "new" and "show" commands and of the exit statuses the tool gives for refusals and
 * for usage errors. FreshDcInputFile rebuilds, key by key and in the order they are written, the
 * exact text that "new" writes for Z9RXV, so the first test can compare whole files. The JSON
 * tests parse "--json show" output with nlohmann::json and check row counts, values, units and
 * list indexes. WithoutLabels strips the localized fields so that English and Japanese output can
 * be compared. Other tests cover the case of model codes, line numbers in load errors, special and
 * oversized files, a Latin-1 language file, and status 4 for refusals against 2 for usage errors.
 */
#include "cli_runner.h"
#include "file_text.h"
#include "platform_files.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The configuration file of a fresh DC-input set, key by key.
std::string FreshDcInputFile()
{
    // The "[SETTING]" section comes first and the "[HEAD]" section with MODEL comes last.
    std::string text = "[SETTING]\r\n";
    // Every key becomes a "P<id>=<value>" line ending in CRLF; an empty value still writes the
    // line.
    auto key = [&](const std::string& k, const std::string& v) { text += "P" + k + "=" + v + "\r\n"; };
    for (int channel = 0; channel < 2; ++channel) {
        // Channel 1's ids are channel 0's plus 50; its second input value, for example, is
        // P51=4.00.
        const int base = channel * 50;
        key(std::to_string(65000 + channel), "");
        const std::pair<int, const char*> inputs[] = {{0, "0"}, {1, "4.00"}, {2, "20.00"}, {3, "0"},
                                                      {4, "10000"}, {5, "2"}, {6, "63"}, {7, ""}};
        for (const auto& [id, value] : inputs)
            key(std::to_string(base + id), value);
        key(std::to_string(65002 + channel), "");
        key(std::to_string(1000 + base), "0");
        key(std::to_string(1001 + base), "4.000");
        key(std::to_string(1002 + base), "20.000");
        key(std::to_string(65004 + channel), "");
        key(std::to_string(8 + base), "0");
        // This block steps by 2 per channel, 10000 for channel 0 and 10002 for channel 1, and only
        // its offsets 0, 1, 4 and 5 are written.
        const int adjust = 10000 + channel * 2;
        key(std::to_string(adjust), "0.000");
        key(std::to_string(adjust + 1), "100.000");
        key(std::to_string(adjust + 4), "0.000");
        key(std::to_string(adjust + 5), "100.000");
    }
    // Shared keys follow both channels: an empty 65008 line and five 23000-range keys, six lines
    // in all.
    key("65008", "");
    for (const auto& [id, value] : std::vector<std::pair<int, const char*>>{
             {23000, "0"}, {23001, "4"}, {23002, "0"}, {23003, "3"}, {23004, "10"}})
        key(std::to_string(id), value);
    for (int channel = 0; channel < 2; ++channel) {
        // Each table block, at 20000 and 21000, holds base+1=2 and then 222 cells from base+2 to
        // base+223. The first four cells hold -5.00, -5.00, 105.00 and 105.00, and the rest hold
        // 0.00.
        const int base = 20000 + channel * 1000;
        key(std::to_string(65006 + channel), "");
        key(std::to_string(base), "0");
        key(std::to_string(base + 1), "2");
        for (int cell = 0; cell < 222; ++cell) {
            const char* value = cell < 2 ? "-5.00" : cell < 4 ? "105.00" : "0.00";
            key(std::to_string(base + 2 + cell), value);
        }
    }
    return text + "[HEAD]\r\nMODEL=Z9RXV\r\n";
}

class CliFileCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("z9cli_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(CliFileCommands, NewWritesTheFreshDcInputFile)
{
    const fs::path file = m_dir / "f.cfg";
    const CliRun run = RunTool({"new", "Z9RXV", "--output", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileText(file), FreshDcInputFile());
}

TEST_F(CliFileCommands, ShowListsEveryRowInBothLanguages)
{
    const fs::path file = m_dir / "f.cfg";
    // The "-2" model has the second channel whose rows "--group" selects.
    ASSERT_EQ(RunTool({"new", "Z9RXV-2", "--output", file.string()}).status, 0);
    for (const char* lang : {"en", "ja"}) {
        const CliRun run = RunTool({"--lang", lang, "show", file.string(), "--group", "2"});
        ASSERT_EQ(run.status, 0) << run.err;
        // The shared database is reloaded in the language of the run, so the expected caption is
        // in that language too.
        g_pResourceDatabase->Load(std::string(lang) == "en" ? "English.lng" : "Japanese.lng");
        EXPECT_NE(run.out.find(g_pResourceDatabase->GetParameterText("PARAMETER", "IDS_CAP_BRIGHTNESS")),
                  std::string::npos);
        // The output is one header line followed by the six shared rows.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 6) << run.out;
    }
}

TEST_F(CliFileCommands, ShowJsonHasNumbersUnitsAndCodes)
{
    const fs::path file = m_dir / "f.cfg";
    ASSERT_EQ(RunTool({"new", "Z9RXV", "--output", file.string()}).status, 0);
    const CliRun run = RunTool({"--json", "show", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["model"], "Z9RXV");
    // 494 rows, one per key of FreshDcInputFile: each channel writes 1+8+1+3+1+1+4 = 19 keys, the
    // shared part writes 6, and each table block writes 1+1+1+222 = 225.
    EXPECT_EQ(json["rows"].size(), 2u * 19 + 6 + 2u * 225);
    std::map<std::string, nlohmann::json> byId;
    // Rows with a null id, such as the headings, are left out of the map.
    for (const auto& row : json["rows"])
        if (!row["id"].is_null())
            byId[row["id"].get<std::string>()] = row;
    // P23003 shows the value 4 but holds index 3. P7's value is an empty string and not a number.
    // The unit and index are null where none apply.
    const std::tuple<const char*, nlohmann::json, nlohmann::json, nlohmann::json> cases[] = {
        // id, value, unit, index (null: not a list)
        {"P1", 4.0, "mA", nullptr},      {"P1001", 4.0, "mA", nullptr}, {"P4", 10000, nullptr, nullptr},
        {"P10000", 0.0, "%", nullptr},   {"P23004", 10, "s", nullptr},  {"P23003", 4, nullptr, 3},
        {"P0", 0, nullptr, 0},           {"P5", 2, nullptr, 2},         {"P7", "", nullptr, nullptr},
    };
    for (const auto& [id, value, unit, index] : cases) {
        ASSERT_TRUE(byId.contains(id)) << id;
        const nlohmann::json& row = byId[id];
        EXPECT_EQ(row["value"], value) << row;
        EXPECT_EQ(row["value"].is_number(), value.is_number()) << row;
        EXPECT_EQ(row["unit"], unit) << row;
        // value() yields null when a row has no "index" field, so rows that are not lists may
        // either omit the field or hold null.
        EXPECT_EQ(row.value("index", nlohmann::json()), index) << row;
    }
    // "stored" keeps the file's text "4.00", while "value" holds the number.
    EXPECT_EQ(byId["P1"]["stored"], "4.00");
    EXPECT_EQ(json["rows"][0]["kind"], "heading");
    EXPECT_TRUE(json["rows"][0]["id"].is_null());
}

// Drops the localised fields: what is left must not depend on the language.
nlohmann::json WithoutLabels(const nlohmann::json& value)
{
    // Arrays are rebuilt element by element and scalars are returned as they are, so a key ending
    // in "Label" or "Text" is dropped at any depth.
    if (value.is_array()) {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& element : value)
            array.push_back(WithoutLabels(element));
        return array;
    }
    if (!value.is_object())
        return value;
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, element] : value.items())
        if (!key.ends_with("Label") && !key.ends_with("Text"))
            object[key] = WithoutLabels(element);
    return object;
}

TEST_F(CliFileCommands, ShowJsonIsTheSameInBothLanguagesButItsLabels)
{
    for (const char* model : {"Z9RXV", "Z9RXT-2", "Z9RXR", "Z9RXM", "Z9RXS-2"}) {
        const fs::path file = m_dir / (std::string(model) + ".cfg");
        ASSERT_EQ(RunTool({"new", model, "--output", file.string()}).status, 0);
        const CliRun english = RunTool({"--lang", "en", "--json", "show", file.string()});
        const CliRun japanese = RunTool({"--lang", "ja", "--json", "show", file.string()});
        ASSERT_EQ(english.status, 0) << english.err;
        ASSERT_EQ(japanese.status, 0) << japanese.err;
        // The raw outputs must differ, which proves that the labels really were translated before
        // they are stripped.
        EXPECT_NE(english.out, japanese.out) << model;
        EXPECT_EQ(WithoutLabels(nlohmann::json::parse(english.out)), WithoutLabels(nlohmann::json::parse(japanese.out)))
            << model;
    }
}

TEST_F(CliFileCommands, ShowPrintsEachSettingsIdWithoutTrailingBlanks)
{
    const fs::path file = m_dir / "f.cfg";
    ASSERT_EQ(RunTool({"new", "Z9RXT", "--output", file.string()}).status, 0);
    // The JSON rows give, in order, the id that each line of the plain output must start with.
    const auto json = nlohmann::json::parse(RunTool({"--json", "show", file.string()}).out);
    for (const char* lang : {"en", "ja"}) {
        const CliRun run = RunTool({"--lang", lang, "show", file.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        std::istringstream lines(run.out);
        std::string line;
        std::getline(lines, line);  // the header
        for (const auto& row : json["rows"]) {
            ASSERT_TRUE(std::getline(lines, line));
            EXPECT_FALSE(line.ends_with(' ')) << '"' << line << '"';
            const std::string id = row["id"].is_null() ? "" : row["id"].get<std::string>();
            // For a heading row the expected id is "", so its line must start with a blank or be
            // empty.
            EXPECT_EQ(line.substr(0, line.find(' ')), id) << line;
        }
    }
}

TEST_F(CliFileCommands, ModelCodesIgnoreCase)
{
    for (const char* code : {"z9rxv", "Z9rXt-2", "z9rxs-2"}) {
        const fs::path file = m_dir / "c.cfg";
        const CliRun run = RunTool({"new", code, "--output", file.string()});
        EXPECT_EQ(run.status, 0) << code << ": " << run.err;
        EXPECT_EQ(RunTool({"show", file.string()}).status, 0) << code;
    }
}

TEST_F(CliFileCommands, ABadFileIsNamedWithTheLineThatDoesNotLoad)
{
    g_pResourceDatabase->Load("English.lng");
    const fs::path file = m_dir / "f.cfg";
    ASSERT_EQ(RunTool({"new", "Z9RXV", "--output", file.string()}).status, 0);
    std::string text = ReadFileText(file);
    const auto lineOf = [&](const std::string& key) {
        return 1 + std::count(text.begin(), text.begin() + static_cast<long>(text.find("\n" + key) + 1), '\n');
    };
    const std::string original = text;
    struct Case {
        const char* from;
        const char* to;
        const char* key;  // the line named; "" for none
    };
    // Each "from" includes its neighbouring CR or LF, so only a whole line is replaced. Deleting
    // the P2 line leaves no line to name, so the error carries the path alone.
    const Case cases[] = {
        {"\nP1=4.00\r", "\nP1=abc\r", "P1="},
        {"\nP23003=3\r", "\nP23003=9\r", "P23003="},
        {"MODEL=Z9RXV", "MODEL=Z9RQ", "MODEL="},
        {"\nP2=20.00\r\n", "\n", ""},  // a missing row has no line
    };
    for (const Case& c : cases) {
        // Each case starts again from the untouched text, so only one line is broken at a time.
        text = original;
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        const CliRun run = RunTool({"--lang", "en", "show", file.string()});
        EXPECT_EQ(run.status, 4) << c.to;
        const std::string where =
            *c.key ? file.string() + ", line " + std::to_string(lineOf(c.key)) + ": " : file.string() + ": ";
        EXPECT_TRUE(run.err.starts_with(where)) << where << " | " << run.err;
    }
}

TEST_F(CliFileCommands, ShowRefusesWhatIsNoRegularFileAndFilesPastTheLimit)
{
    const fs::path big = m_dir / "big.cfg";
    // The line of 2 MiB takes the file past the 1048576-byte limit that the message names.
    std::ofstream(big, std::ios::binary) << "[SETTING]\r\n" << std::string(2 * 1024 * 1024, 'P') << "\r\n";
    std::vector<std::pair<std::string, std::string>> cases = {
        {big.string(), big.string() + " is larger than 1048576 bytes"},
    };
#ifndef _WIN32  // on Windows the argument check already refuses a device or a folder
    MakeNonRegularFile(m_dir / "fifo");
    cases.emplace_back(kDeviceFile, std::string(kDeviceFile) + " is not a regular file.");
    cases.emplace_back((m_dir / "fifo").string(), (m_dir / "fifo").string() + " is not a regular file.");
#endif
    for (const auto& [path, message] : cases) {
        const CliRun run = RunTool({"--lang", "en", "show", path});
        EXPECT_EQ(run.status, 4) << path;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}

TEST_F(CliFileCommands, JsonTakesALatin1LanguageFile)
{
    // A language file saved in Latin-1 without saying so: its bytes are no UTF-8.
    const fs::path langDir = m_dir / "lang";
    fs::create_directories(langDir);
    std::string english = ReadFileText(fs::path(Z9_LANG_DIR) / "English.lng");
    const std::string caption = ">Brightness<";
    ASSERT_NE(english.find(caption), std::string::npos);
    // The lone byte 0xE9 is not valid UTF-8, so the test only passes if the tool reads the file as
    // Latin-1.
    english.replace(english.find(caption), caption.size(), ">Luminosit\xE9<");
    std::ofstream(langDir / "English.lng", std::ios::binary) << english;
    // Both language files are placed in the new folder.
    fs::copy_file(fs::path(Z9_LANG_DIR) / "Japanese.lng", langDir / "Japanese.lng");

    const fs::path file = m_dir / "f.cfg";
    ASSERT_EQ(RunTool({"new", "Z9RXV", "--output", file.string()}).status, 0);
    // The second argument gives the folder to load language files from.
    const CliRun run = RunTool({"--lang", "en", "--json", "show", file.string()}, langDir.string());
    // This is reset before the assertions, so that a fatal failure returning early cannot leave
    // the shared database on a folder that TearDown deletes.
    g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    bool found = false;
    for (const auto& row : json["rows"])
        found = found || row["captionLabel"] == "Luminosit\u00e9";
    EXPECT_TRUE(found);
}

TEST_F(CliFileCommands, RefusalsAndUsageErrorsHaveTheirStatus)
{
    g_pResourceDatabase->Load("English.lng");
    const std::string differentModel = g_pResourceDatabase->GetMessageText("IDS_MSG_LOAD_PAR_DIF_MODEL");
    const fs::path bad = m_dir / "bad.cfg";
    std::ofstream(bad) << "[HEAD]\r\nMODEL=Z9RXQ\r\n";

    // An exact code is required: a doubled or run-on suffix, a trailing blank, an extra word and
    // the empty string are all refused. "z9rxq" is refused as well, even though case is ignored
    // elsewhere.
    for (const char* code : {"Z9RXQ", "Z9RXV-2-2", "Z9RXV-22", "Z9RXT ", "Z9RXV extra", "z9rxq", ""}) {
        const CliRun unknownModel = RunTool({"--lang", "en", "new", code, "--output", (m_dir / "x.cfg").string()});
        EXPECT_EQ(unknownModel.status, 4) << code;
        EXPECT_EQ(unknownModel.err,
                  FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_UNKNOWN_MODEL"), {code}) + "\n");
        // A refused "new" must not create its output file.
        EXPECT_FALSE(fs::exists(m_dir / "x.cfg")) << code;
    }

    const CliRun badFile = RunTool({"--lang", "en", "show", bad.string()});
    EXPECT_EQ(badFile.status, 4);
    EXPECT_EQ(badFile.err, bad.string() + ", line 2: " + differentModel + "\n");

    // Usage errors exit with 2: a missing file argument, an unknown command, an unknown language
    // and a --group value that is not accepted.
    EXPECT_EQ(RunTool({"show"}).status, 2);
    EXPECT_EQ(RunTool({"frobnicate"}).status, 2);
    EXPECT_EQ(RunTool({"--lang", "fr", "show", bad.string()}).status, 2);
    EXPECT_EQ(RunTool({"show", bad.string(), "--group", "10"}).status, 2);
}

} // namespace
