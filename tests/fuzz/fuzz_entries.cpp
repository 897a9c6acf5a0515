/*
 * Implements the four fuzz targets. Each one turns the raw input bytes into one kind of outside
 * input and then checks round trips and invariants. Configuration, table and language inputs are
 * written to a scratch folder for this process and read through the real file loaders. Protocol
 * inputs are replayed byte by byte through a fake serial line behind a connected protocol object.
 * Where a refusal is an accepted answer, CPrivateException is caught; a broken promise, such as a
 * refused file that alters a set or a saved file that reads back differently, raises CFuzzFinding.
 * The scratch folder, the English texts and the fresh renders are each built at most once per
 * process and shared by later runs.
 */
#include "fuzz_entries.h"

#include "device/comm_interface.h"
#include "device/device_interface.h"
#include "device/serial_settings.h"
#include "model/device_type.h"
#include "model/par_base.h"
#include "platform/ini_file.h"
#include "table/table_file.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// Each configuration and protocol input is tried against every one of these models in turn.
constexpr int kModelIds[] = {DEVICE_TYPE_V, DEVICE_TYPE_T, DEVICE_TYPE_R, DEVICE_TYPE_M, DEVICE_TYPE_S};
// The groups that Render walks; the set's item count in each group decides which items appear.
constexpr int kGroups[] = {PAR_GROUP_CHANNEL1, PAR_GROUP_CHANNEL2, PAR_GROUP_DISPLAY,
                           PAR_GROUP_TABLE1,   PAR_GROUP_TABLE2,   PAR_GROUP_DEVICE_INFO};

void Require(bool condition, const std::string& what)
{
    if (!condition)
        throw CFuzzFinding(what);
}

std::string_view AsText(const uint8_t* data, size_t size)
{
    // A view over the input bytes, not a copy. It is valid only while data is, which covers one
    // target call.
    return {reinterpret_cast<const char*>(data), size};
}

// One private folder per process for the files the targets read; removed at exit.
class CScratchDir {
public:
    CScratchDir()
        : m_path(std::filesystem::temp_directory_path() / ("z9fuzz_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~CScratchDir()
    {
        std::error_code ignored;
        // The error_code overload keeps a failed removal at exit from throwing out of a
        // destructor.
        std::filesystem::remove_all(m_path, ignored);
    }
    CScratchDir(const CScratchDir&) = delete;
    CScratchDir& operator=(const CScratchDir&) = delete;

    std::string Directory() const { return m_path.string(); }
    std::string PathOf(const std::string& name) const { return (m_path / name).string(); }

    std::string Write(const std::string& name, std::string_view bytes) const
    {
        const std::string path = PathOf(name);
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned. Truncation drops any longer content left by an
        // earlier run.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    std::filesystem::path m_path;
};

const CScratchDir& Scratch()
{
    // A function-local static is created on first use and destroyed at exit, which removes the
    // folder after the last run.
    static const CScratchDir dir;
    return dir;
}

// The models build their messages and list texts from the shipped English file.
void UseEnglishTexts()
{
    // The lambda runs once per process; the global database then keeps the English texts for every
    // later run.
    static const bool loaded = [] {
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
        return true;
    }();
    (void)loaded;
}

std::unique_ptr<CParBase> NewSet(int deviceId)
{
    CDeviceType registry;
    // Cloning the registry's prototype gives each caller its own set in the model's default state.
    return registry.PrototypeForId(deviceId)->Clone();
}

// The values of a set as the views show them: each stored value formatted once.
std::string Render(const CParBase& set)
{
    std::string text;
    for (const int group : kGroups)
        for (int index = 0; index < set.GetItemCount(group); ++index) {
            const int id = set.GetItemId(group, index);
            // Each line joins the id, raw value, display text and edit text, so two sets render
            // equal only when all four agree for every item.
            text += std::to_string(id) + "=" + std::to_string(set.GetValue(id)) + ":" + set.GetValueText(id) + "|" +
                    set.GetEditText(id) + "\n";
        }
    // The unit texts and status of both channels are added, so a change outside the grouped items
    // also shows in the comparison.
    for (int channel = 0; channel < 2; ++channel)
        text += set.GetUnitText(channel) + set.GetInputUnitText(channel) + set.GetOutputUnitText(channel) +
                std::to_string(set.GetStatus(channel)) + "\n";
    return text;
}

// ---- Configuration files ----

// A new set of the model as rendered, computed once: rendering is most of a run's time.
const std::string& FreshRender(int deviceId)
{
    // Map nodes do not move when other models are inserted later, so the returned reference stays
    // valid for the whole process.
    static std::map<int, std::string> rendered;
    auto it = rendered.find(deviceId);
    if (it == rendered.end())
        it = rendered.emplace(deviceId, Render(*NewSet(deviceId))).first;
    return it->second;
}

void LoadIntoModel(int deviceId, const std::string& path)
{
    const std::unique_ptr<CParBase> set = NewSet(deviceId);
    try {
        // The load goes into a fresh set, so after a refusal the set can be compared with the
        // model's defaults.
        set->LoadFromFile(path);
    } catch (const CPrivateException&) {
        // A refused file must leave no partial load behind: the set must still render exactly like
        // a fresh one.
        Require(Render(*set) == FreshRender(deviceId),
                "a refused file changed the set of model " + std::to_string(deviceId));
        return;
    }
    // What loaded must save and load again unchanged.
    const std::string saved = Scratch().PathOf("saved.cfg");
    // The fixed file name is overwritten by each model in turn; the models run one after another,
    // so no two use it at once.
    set->SaveToFile(saved);
    const std::unique_ptr<CParBase> again = NewSet(deviceId);
    try {
        again->LoadFromFile(saved);
    } catch (const CPrivateException& error) {
        throw CFuzzFinding("a saved file of model " + std::to_string(deviceId) + " does not load: " + error.Message());
    }
    // The comparison is between renders, not file bytes, so the saved layout may differ from the
    // input as long as it loads to the same values.
    Require(Render(*again) == Render(*set), "a saved file of model " + std::to_string(deviceId) + " loads differently");
}

void CheckIniText(std::string_view text)
{
    // The two lookups exercise Find and GetString on whatever sections the input produced; their
    // results are not checked.
    const CIniFile ini = CIniFile::Parse(text);
    (void)ini.Find("HEAD", "MODEL");
    (void)ini.GetString("SETTING", "P1", "");
    const std::string normal = ini.ToText();
    // Normalising must reach a fixed point. The text written from the parsed input may differ from
    // the input, but parsing and writing it again must give the same text.
    Require(CIniFile::Parse(normal).ToText() == normal, "INI text does not read back as written");
}

// ---- Language files ----

// What a dialog asks of the language file when it relabels itself.
class CFakeDialog : public IGuiTextTarget {
public:
    void SetTitle(const std::string& text) override { m_texts.push_back(text); }
    void ForEachChild(const std::function<void(int controlId)>& visit) override
    {
        // The same fixed set of child ids is offered to every relabelling, whatever the language
        // file holds.
        for (const int id : {1000, 1019, 1020, 2000})
            visit(id);
    }
    void SetChildText(int, const std::string& text) override { m_texts.push_back(text); }

    std::vector<std::string> m_texts;
};

std::vector<std::string> LookUpTexts(const CResourceDatabase& database)
{
    std::vector<std::string> texts = {
        database.GetLanguageName(),
        database.GetText("IDS_SEC1"),
        database.GetText("IDS_DEVICEID_TYPE_V"),
        database.GetGuiText(102, 0),
        database.GetGuiText(131, 1019),
        database.GetMessageText("IDS_MSG_OVER_RANGE"),
        database.GetMessageText("IDS_MSG_CANNOT_OPEN_COM"),
        database.GetMessageText("IDS_MSG_INVALID_USER_UINT_CHR"),
        database.GetMessageText("IDS_CMP_MSG02"),
        database.GetParameterText("PARAMETER", "IDS_CAP_TABLE_X"),
        database.GetParameterText("PARAMETER", "IDS_CAP_INPUT_SCALE0"),
        database.GetNodeText("/root/parameter[@name='PARAMETER']/text[1]"),
    };
    // Lookups by list index go past the first entry, so indexing into list texts is exercised as
    // well as plain lookups.
    for (const int index : {0, 1, 5})
        texts.push_back(database.GetParameterListText("ITYPE", "DC", index));
    for (const int index : {0, 3})
        texts.push_back(database.GetParameterListText("PARAMETER", "UNIT", index));
    return texts;
}

// Every way the program fills a looked-up text.
void FormatEveryWay(const std::string& text)
{
    (void)FormatInserts(text, {});
    (void)FormatInserts(text, {"caption", "-5.00", "105.00"});
    (void)FormatPrintf(text, 3);
    (void)FormatPrintf(text, std::string("COM1"));
    (void)FormatPrintf(text, 3, std::string("COM1"));
}

// ---- Device replies ----

// A line whose device answers every command from one stream of bytes, then falls silent.
class CReplayLine : public ISerialLine {
public:
    explicit CReplayLine(std::string_view replies) : m_replies(replies) {}

    std::error_code Open(const std::string&) override
    {
        // Open succeeds for any port name, so connecting never fails at the line itself.
        m_bOpen = true;
        return {};
    }
    bool IsOpen() const override { return m_bOpen; }
    void Close() override { m_bOpen = false; }
    bool ApplyLineSettings(const SerialLineSettings&) override { return m_bOpen; }
    // Commands are discarded: the replies never depend on what was sent.
    void Write(std::string_view) override {}
    std::optional<char> ReadByte(std::chrono::milliseconds) override
    {
        // Once the stream is used up, every read reports a timeout, which the protocol sees as a
        // silent device.
        if (m_replies.empty())
            return std::nullopt;
        const char next = m_replies.front();
        m_replies.remove_prefix(1);
        return next;
    }

private:
    std::string_view m_replies;
    bool m_bOpen = false;
};

// A connected protocol object whose device answers with replies from the start.
std::unique_ptr<CCommInterface> ConnectedTo(std::string_view replies)
{
    auto pComm = std::make_unique<CCommInterface>(
        [replies](const std::string&) { return std::make_unique<CReplayLine>(replies); });
    // A 1 ms character timeout keeps a run short when the replies are empty or cut off.
    pComm->Serial().SetCharacterTimeout(std::chrono::milliseconds(1));
    CSerialSettings settings;
    settings.m_strPortName = "fuzz";
    pComm->Connect(settings);
    return pComm;
}

// Runs one step; a refusal is an answer, anything else escapes as a finding.
template <typename Step>
void Tolerating(Step step)
{
    try {
        step();
    } catch (const CPrivateException&) {
    }
}

void ExchangeEachWay(std::string_view replies)
{
    const std::unique_ptr<CCommInterface> pComm = ConnectedTo(replies);
    CCommInterface& comm = *pComm;
    // The lock is held for the whole sequence, and all steps share one line, so each step consumes
    // the bytes the previous one left.
    auto lock = comm.Lock();
    // Each step is caught on its own, so a refusal in one still lets the later steps run on the
    // remaining bytes.
    Tolerating([&] { comm.SelectChannel(1); });
    Tolerating([&] { comm.SelectChannel(2); });
    Tolerating([&] { comm.SelectItem(11); });
    Tolerating([&] { (void)comm.ReadItem(98); });
    Tolerating([&] { (void)comm.WriteItem(80, "Z"); });
    Tolerating([&] { (void)comm.Transact("D\r"); });
}

void ReadPart(CParBase& set, int part, std::string_view replies)
{
    const std::unique_ptr<CCommInterface> pComm = ConnectedTo(replies);
    auto lock = pComm->Lock();
    Tolerating([&] { set.ReadFromDevice(*pComm, part); });
}

// An upload and a device-information read, each answered from the start of the replies.
void ReadModel(int deviceId, std::string_view replies)
{
    const std::unique_ptr<CParBase> set = NewSet(deviceId);
    ReadPart(*set, -1, replies);
    ReadPart(*set, PAR_GROUP_DEVICE_INFO, replies);
    (void)Render(*set);
}

void PollDevice(std::string_view replies)
{
    const std::unique_ptr<CCommInterface> pComm = ConnectedTo(replies);
    CDeviceInterface device;
    // A zero pause keeps retries from waiting, so a run on bad replies stays short.
    device.SetRetryPause(std::chrono::milliseconds(0));
    // The device borrows the protocol object without owning it. pComm is declared first, so it is
    // destroyed after the device.
    device.m_pComm = pComm.get();
    Tolerating([&] { device.ReadDevice(); });
    (void)Render(device.Parameters());
}

} // namespace

void FuzzConfigFile(const uint8_t* data, size_t size)
{
    UseEnglishTexts();
    const std::string_view text = AsText(data, size);
    // The same file is loaded into every model, and the same bytes are then parsed as INI text.
    const std::string path = Scratch().Write("fuzz.cfg", text);
    for (const int deviceId : kModelIds)
        LoadIntoModel(deviceId, path);
    CheckIniText(text);
}

void FuzzTableFile(const uint8_t* data, size_t size)
{
    const std::string path = Scratch().Write("fuzz.txt", AsText(data, size));
    CTableFile table;
    // A refused table ends the run; only an accepted table must pass the checks below.
    try {
        table.Read(path);
    } catch (const CPrivateException&) {
        return;
    }
    Require(table.X.size() == table.Y.size(), "the table has more X than Y points or the reverse");
    // An accepted table holds between kMinPoints and kMaxPoints points inclusive, and every X and
    // Y lies within kLowest to kHighest.
    Require(table.X.size() >= CTableFile::kMinPoints && table.X.size() <= CTableFile::kMaxPoints,
            "the table has " + std::to_string(table.X.size()) + " points");
    for (std::size_t i = 0; i < table.X.size(); ++i)
        for (const double value : {table.X[i], table.Y[i]})
            Require(value >= CTableFile::kLowest && value <= CTableFile::kHighest, "a point lies outside the table");
    // What was read writes and reads back the same.
    const std::string written = Scratch().PathOf("written.txt");
    table.Write(written);
    CTableFile again;
    again.Read(written);
    // Vector equality on doubles is exact, so writing must keep enough digits for each value to
    // read back bit for bit.
    Require(again.X == table.X && again.Y == table.Y, "a written table reads back differently");
}

void FuzzLanguageFile(const uint8_t* data, size_t size)
{
    Scratch().Write("Fuzz.lng", AsText(data, size));
    CResourceDatabase database;
    // A local database pointed at the scratch folder leaves the global database and its texts
    // untouched.
    database.SetDirectory(Scratch().Directory());
    database.Create();
    try {
        database.Load("Fuzz.lng");
    } catch (const CPrivateException& error) {
        // A refusal is accepted only when it carries a message. The lookups then run on whatever
        // state the failed load left.
        Require(!error.Message().empty(), "a refused language file gives no message");
    }
    // Every looked-up text, whatever the file put in it, goes through each formatter with several
    // argument lists.
    for (const std::string& text : LookUpTexts(database))
        FormatEveryWay(text);
    CFakeDialog dialog;
    // Relabelling by dialog id walks the fake dialog's children and collects each text it is
    // given.
    database.ApplyGuiTexts(131, dialog);
}

void FuzzProtocol(const uint8_t* data, size_t size)
{
    UseEnglishTexts();
    const std::string_view replies = AsText(data, size);
    // The same bytes answer the plain exchanges, every model's reads and the device poll, each
    // starting from the first byte.
    ExchangeEachWay(replies);
    for (const int deviceId : kModelIds)
        ReadModel(deviceId, replies);
    PollDevice(replies);
}
