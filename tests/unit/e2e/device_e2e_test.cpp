/*
 * End-to-end tests that run device-interface worker threads through CCommInterface against three
 * kinds of device: the simulator as its own process, the simulator in process on a
 * pseudo-terminal, and a scripted CPtyPeer. Results are checked two ways: the simulator's command
 * history and stored numbers show what reached the device, and the worker's device state and error
 * show what reaches the window. The English message database is loaded once per suite, so expected
 * texts match what the code produces. Fault cases are parameterized, each pairing a simulated
 * fault with the message key it must yield.
 */
#include "e2e_support.h"

#include "model/par_type_v.h"
#include "sim/pty_server.h"
#include "sim/sim_link.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Command = CDeviceInterfaceThread::Command;

// Looks up a message text by key in the loaded English database.
std::string Message(const char* key)
{
    return g_pResourceDatabase->GetMessageText(key);
}

class E2eTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
    }
};

// ---- z9rsim as a separate program ----

TEST_F(E2eTest, SimulatorProgramIsIdentifiedPolledUploadedAndDownloaded)
{
    // The "--input1 50" argument is what appears as "50.00%" in item 60000's value text.
    CSimulatorProcess simulator({"--model", "Z9RXV", "--input1", "50"});
    ASSERT_TRUE(simulator.SlavePath().starts_with("/dev/pts/")) << simulator.SlavePath();
    CCommInterface comm;
    ConnectTo(comm, simulator.SlavePath());

    // One poller is reused, so its device state carries over between polls.
    Worker poller(comm);
    poller.Run(Command::COMMAND_POLL);
    ASSERT_TRUE(poller.Device().m_bDeviceRead);
    const CParBase& device = poller.Device().Parameters();
    EXPECT_EQ(device.GetValueText(61003), "Z9RXV");
    EXPECT_EQ(device.GetValueText(61004), "Z9RXV 1.00");
    EXPECT_EQ(device.GetValueText(60000), "12.00" + device.GetInputUnitText(0) + ", 50.00%");
    EXPECT_EQ(device.GetValueText(61000), g_pResourceDatabase->GetParameterText("STATUS", "IDS_STATUS_GOOD"));
    EXPECT_TRUE(poller.Device().m_adjust.m_bValid);
    EXPECT_TRUE(poller.Device().m_calib.m_bInputValid);

    CParTypeV edited;
    // An upload after the download must give the same saved texts as this object, showing the
    // download reached every item.
    EditDcInputEverywhere(edited);
    {
        Worker download(comm);
        download.thread.m_pDownloadSource = &edited;
        download.Run(Command::COMMAND_DOWNLOAD);
        EXPECT_EQ(ErrorMessage(download.thread.Error()), "<no error>");
        EXPECT_EQ(download.Device().GetProgress(), 100);
    }
    {
        Worker upload(comm);
        upload.Run(Command::COMMAND_UPLOAD);
        EXPECT_EQ(ErrorMessage(upload.thread.Error()), "<no error>");
        EXPECT_EQ(upload.Device().GetProgress(), 100);
        EXPECT_EQ(SavedTexts(upload.Device().Parameters()), SavedTexts(edited));
    }

    // After an operation the main window asks the poll for a full read.
    poller.Device().m_bDeviceRead = false;
    poller.Run(Command::COMMAND_POLL);
    // Item 52 is expected to show the downloaded value once the full read has run.
    EXPECT_EQ(poller.Device().Parameters().GetValueText(52), "750.0");
}

TEST_F(E2eTest, APollOfAHungUpDeviceIsNotReadAndPollsRecoverWhenTheDeviceReturns)
{
    // The process id makes the link path unique, so concurrent test runs use different paths.
    const std::string link =
        (std::filesystem::temp_directory_path() / ("z9_e2e_link_" + std::to_string(::getpid()))).string();
    auto simulator = std::make_unique<CSimulatorProcess>(std::vector<std::string>{"--model", "Z9RXV", "--link", link});
    CCommInterface comm;
    // A short character timeout keeps the polls of the hung-up line quick.
    comm.Serial().SetCharacterTimeout(200ms);
    ConnectTo(comm, link);
    Worker poller(comm);
    poller.Run(Command::COMMAND_POLL);
    ASSERT_TRUE(poller.Device().m_bDeviceRead);

    simulator->Kill();  // the line hangs up under the open port
    poller.Run(Command::COMMAND_POLL);
    EXPECT_FALSE(poller.Device().m_bDeviceRead);

    // The new simulator reuses the same link path. Recovery may take more than one poll, so up to
    // three are tried.
    simulator = std::make_unique<CSimulatorProcess>(std::vector<std::string>{"--model", "Z9RXV", "--link", link});
    bool readAgain = false;
    for (int poll = 0; poll < 3 && !readAgain; ++poll) {
        poller.Run(Command::COMMAND_POLL);
        readAgain = poller.Device().m_bDeviceRead;
    }
    EXPECT_TRUE(readAgain);
}

// ---- The simulator in process, served on a pseudo-terminal ----

class PtyDeviceTest : public E2eTest {
protected:
    // Defaults to Z9RXV; subclasses pass another model code.
    explicit PtyDeviceTest(const std::string& model = "Z9RXV")
        : m_link(z9sim::SimOptions{.modelCode = model, .faults = {}, .log = nullptr})
    {
    }

    void SetUp() override
    {
        ConnectTo(m_comm, m_server.SlavePath());
        // The timeout is set after connecting, so the fault tests fail fast.
        m_comm.Serial().SetCharacterTimeout(200ms);
    }

    std::vector<std::string> History() { return Commands(m_link.History()); }

    z9sim::Link m_link;
    z9sim::PtyServer m_server{m_link};
    CCommInterface m_comm;
};

TEST_F(PtyDeviceTest, SingleItemWritesOfTypesAreBracketedByOperatingModeOne)
{
    CParTypeV set;
    set.SetDeviceBound(true);
    set.SetValueText(50, "2", true);
    set.SetValueText(52, "9.000", true);
    {
        // The lock is held across both writes, so no other exchange can come between them in the
        // history.
        auto lock = m_comm.Lock();
        set.WriteItemToDevice(m_comm, 50, true);
        set.WriteItemToDevice(m_comm, 52, true);
    }
    EXPECT_EQ(History(), (std::vector<std::string>{"G01", "I01", "D", "I01", "D1", "G02", "I11", "D2", "G01", "I01",
                                                    "D", "I01", "D0", "G02", "I12", "D40000 90000"}));
    EXPECT_EQ(m_link.Numbers(1, 11), std::vector<int>{2});
    EXPECT_EQ(m_link.Numbers(1, 12), (std::vector<int>{40000, 90000}));
    // Mode 0 at the end shows the device is not left in operating mode 1.
    EXPECT_EQ(m_link.Mode(), 0);
}

// Zeros scale with the step. Step 10 gives inputs 1000 and -1000 and outputs 100 and -100, which
// matches "DZZ1000 0", "DZZ-1000 0" and "D100". Step 11 leaves -110 as the second output.
CAdjustInfo AdjustRequest(int step)
{
    CAdjustInfo request;
    request.m_nInputChannels = request.m_nOutputChannels = 2;
    request.m_nInputZero = {100 * step, -100 * step};
    request.m_nOutputZero = {10 * step, -10 * step};
    return request;
}

int CountOf(const std::vector<std::string>& commands, const std::string& command)
{
    return static_cast<int>(std::count(commands.begin(), commands.end(), command));
}

TEST_F(PtyDeviceTest, AdjustmentRequestsPostedDuringAPollCollapseIntoOneWrite)
{
    Worker poller(m_comm);
    poller.Run(Command::COMMAND_POLL);
    m_link.ClearHistory();
    {
        // The poll waits for the protocol lock while the slider sends its burst.
        auto lock = m_comm.Lock();
        poller.thread.PostCommand(Command::COMMAND_POLL);
        for (int step = 1; step <= 10; ++step) {
            poller.thread.SetAdjustRequest(AdjustRequest(step));
            poller.thread.PostCommand(Command::COMMAND_WRITE_ADJUSTMENT);
        }
        // The write must start after the newest stamp, as it does behind any real poll.
        const std::uint32_t stamped = CDeviceInterfaceThread::TickCount();
        while (CDeviceInterfaceThread::TickCount() == stamped)
            std::this_thread::yield();
    }
    poller.Run(Command::COMMAND_POLL);
    ASSERT_TRUE(poller.waiter.WaitFor(3));
    std::vector<std::string> commands = History();
    // Only the step 10 values were sent, once each, so the ten requests became a single write.
    EXPECT_EQ(CountOf(commands, "DZZ1000 0"), 1);
    EXPECT_EQ(CountOf(commands, "DZZ-1000 0"), 1);
    EXPECT_EQ(CountOf(commands, "D100"), 1);
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](const std::string& c) { return c.starts_with("DZZ"); }),
              2);

    // A request stamped after that write goes out again.
    poller.thread.SetAdjustRequest(AdjustRequest(11));
    poller.thread.PostCommand(Command::COMMAND_WRITE_ADJUSTMENT);
    poller.Run(Command::COMMAND_POLL);
    commands = History();
    EXPECT_EQ(CountOf(commands, "DZZ1100 0"), 1);
    // The device now holds step 11's second output zero, -10 × 11 = -110.
    EXPECT_EQ(m_link.Numbers(1, 82), std::vector<int>{-110});
}

TEST_F(PtyDeviceTest, PollRecoversWhenTheDeviceAnswersAgain)
{
    Worker poller(m_comm);
    poller.Run(Command::COMMAND_POLL);
    ASSERT_TRUE(poller.Device().m_bDeviceRead);

    // A silent device leaves the poll unread and resets both calibration statuses to zero.
    m_link.SetFaults({.silent = true});
    poller.Run(Command::COMMAND_POLL);
    EXPECT_FALSE(poller.Device().m_bDeviceRead);
    EXPECT_EQ(poller.Device().m_calib.m_nStatus, (std::array<int, 2>{0, 0}));
    poller.Run(Command::COMMAND_POLL);
    EXPECT_FALSE(poller.Device().m_bDeviceRead);

    m_link.SetFaults({});
    poller.Run(Command::COMMAND_POLL);
    EXPECT_TRUE(poller.Device().m_bDeviceRead);
    EXPECT_EQ(poller.Device().Parameters().GetValueText(61003), "Z9RXV");
}

// ---- Each protocol failure reaches the window as its message ----

struct FailureCase {
    const char* name;
    z9sim::Faults faults;
    const char* key;
};

// Both kinds of silence, from the start or partway through, map to the same message.
const FailureCase kFailureCases[] = {
    {"Silent", {.silent = true}, "IDS_MSG_GICOMMAND_NOT_RESPONDING"},
    {"FallsSilentMidway", {.stopAfter = 40}, "IDS_MSG_GICOMMAND_NOT_RESPONDING"},
    {"Garbage", {.garbage = true}, "IDS_MSG_INVALID_G_RESPONSE"},
};

class UploadFailureTest : public PtyDeviceTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UploadFailureTest, UploadKeepsTheFailureForTheWindow)
{
    m_link.SetFaults(GetParam().faults);
    Worker upload(m_comm);
    upload.Run(Command::COMMAND_UPLOAD);
    // The failed operation stays recorded as the last command, together with its error.
    EXPECT_EQ(upload.thread.LastCommand(), Command::COMMAND_UPLOAD);
    EXPECT_EQ(ErrorMessage(upload.thread.Error()), Message(GetParam().key));
}

INSTANTIATE_TEST_SUITE_P(Faults, UploadFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PercentInputDeviceTest : public PtyDeviceTest {
protected:
    PercentInputDeviceTest() : PtyDeviceTest("Z9RXM") {}
};

// Downloading a default object to the Z9RXM model meets an item the device refuses. Even so, the
// download must end by sending "D0".
TEST_F(PercentInputDeviceTest, RefusedItemEndsTheDownloadInModeZero)
{
    CParTypeV dcInput;
    Worker download(m_comm);
    download.thread.m_pDownloadSource = &dcInput;
    // Straight to the writes: a read first would meet the missing item before any mode change.
    download.thread.m_device.SetReadBeforeDownload(false);
    download.Run(Command::COMMAND_DOWNLOAD);
    EXPECT_EQ(ErrorMessage(download.thread.Error()), Message("IDS_MSG_INVALID_I_RESPONSE"));
    EXPECT_EQ(m_link.Mode(), 0);
    EXPECT_EQ(History().back(), "D0");
}

TEST_F(E2eTest, ReadReplyWithoutItsLetterFailsTheUpload)
{
    // "G" commands get a reply without the expected letter, "I" commands are acknowledged, "D2"
    // returns the model text, and anything else gets "?".
    CPtyPeer device([](const std::string& command) -> std::string {
        if (command.starts_with("G"))
            return "Denter item";
        if (command.starts_with("I"))
            return "D";
        return command == "D2" ? "DZ9RXV 1.00" : "?";
    });
    CCommInterface comm;
    ConnectTo(comm, device.SlavePath());
    Worker upload(comm);
    upload.Run(Command::COMMAND_UPLOAD);
    // A default object, used only to get the caption of item 0 that the failure message names.
    const CParTypeV names;
    EXPECT_EQ(ErrorMessage(upload.thread.Error()),
              FormatInserts(Message("IDS_MSG_READ_FAILED_ITEM"), {names.GetItemCaption(0), "P0"}));
}

}  // namespace
