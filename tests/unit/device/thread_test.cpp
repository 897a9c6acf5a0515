#include "device/device_interface_thread.h"

#include "device/comm_interface.h"
#include "device_interface_test_support.h"
#include "model/par_type_v.h"
#include "serial_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class ThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadEnglishTexts();
        m_comm.Connect(CSerialSettings{});
        m_comm.Serial().SetCharacterTimeout(100ms);
        m_pThread->Attach(&m_waiter);
        m_pThread->m_device.m_pComm = &m_comm;
    }

    CDeviceInterface& Device() { return m_pThread->m_device; }

    SimDevice m_device;
    CCommInterface m_comm{m_device.Factory()};
    CNotificationWaiter m_waiter;
    // Last, so the worker ends before what it uses goes away.
    std::unique_ptr<CDeviceInterfaceThread> m_pThread = std::make_unique<CDeviceInterfaceThread>();
};

TEST_F(ThreadTest, PollReadsTheDeviceAndNotifies)
{
    m_pThread->PostCommand(CDeviceInterfaceThread::COMMAND_POLL);
    ASSERT_TRUE(m_waiter.WaitFor(1));
    EXPECT_EQ(m_pThread->LastCommand(), CDeviceInterfaceThread::COMMAND_POLL);
    EXPECT_TRUE(Device().m_bDeviceRead);
    EXPECT_EQ(Device().Parameters().GetValueText(61003), "Z9RXV");
    EXPECT_FALSE(m_pThread->Error());
}

TEST_F(ThreadTest, FailedPollIsDroppedAndStillNotifies)
{
    m_device.link.SetFaults({.silent = true});
    m_pThread->PostCommand(CDeviceInterfaceThread::COMMAND_POLL);
    ASSERT_TRUE(m_waiter.WaitFor(1));
    EXPECT_FALSE(Device().m_bDeviceRead);
    EXPECT_FALSE(m_pThread->Error());
}

TEST_F(ThreadTest, UnknownCommandIsIgnoredWithoutNotification)
{
    m_pThread->PostCommand(7);
    m_pThread->PostCommand(CDeviceInterfaceThread::COMMAND_POLL);
    ASSERT_TRUE(m_waiter.WaitFor(1));
    ASSERT_TRUE(m_pThread->Stop());
    EXPECT_EQ(m_waiter.Count(), 1);
    EXPECT_EQ(m_pThread->LastCommand(), CDeviceInterfaceThread::COMMAND_QUIT);
}

TEST_F(ThreadTest, FailedUploadIsKeptForTheWindow)
{
    m_device.link.SetFaults({.silent = true});
    m_pThread->PostCommand(CDeviceInterfaceThread::COMMAND_UPLOAD);
    ASSERT_TRUE(m_waiter.WaitFor(1));
    EXPECT_EQ(m_pThread->LastCommand(), CDeviceInterfaceThread::COMMAND_UPLOAD);
    EXPECT_EQ(ErrorMessage(m_pThread->Error()), MessageText("IDS_MSG_GICOMMAND_NOT_RESPONDING"));
}

TEST_F(ThreadTest, UploadThatSucceedsLeavesNoError)
{
    m_pThread->PostCommand(CDeviceInterfaceThread::COMMAND_UPLOAD);
    ASSERT_TRUE(m_waiter.WaitFor(1));
    EXPECT_FALSE(m_pThread->Error());
    EXPECT_EQ(Device().GetProgress(), 100);
}

TEST_F(ThreadTest, DownloadWithoutASourceFailsInsteadOfCrashing)
{
    m_pThread->PostCommand(CDeviceInterfaceThread::COMMAND_DOWNLOAD);
    ASSERT_TRUE(m_waiter.WaitFor(1));
    EXPECT_TRUE(ErrorMessage(m_pThread->Error()).starts_with("<other error>"));
    EXPECT_EQ(m_device.link.CommandCount(), 0u);
}

TEST_F(ThreadTest, DownloadProgressCanBeFollowedFromAnotherThread)
{
    CParTypeV source;
    source.SetValueText(8, "4", true);
    Device().Parameters().ResetProgress();
    m_pThread->m_pDownloadSource = &source;
    m_pThread->PostCommand(CDeviceInterfaceThread::COMMAND_DOWNLOAD);
    int last = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!m_waiter.WaitFor(1, 0s) && std::chrono::steady_clock::now() < deadline) {
        const int progress = Device().GetProgress();
        EXPECT_GE(progress, last);
        EXPECT_LE(progress, 100);
        last = progress;
        m_waiter.WaitFor(1, 1s);
    }
    ASSERT_EQ(m_waiter.Count(), 1);
    EXPECT_FALSE(m_pThread->Error());
    EXPECT_EQ(Device().GetProgress(), 100);
    EXPECT_EQ(m_device.link.Numbers(0, 79), std::vector<int>{4});
}

// The window thread hands requests over while the worker polls and writes: the device ends up
// with the newest values, and the shared request is only touched under its lock.
TEST_F(ThreadTest, AdjustmentRequestsHandedOverDuringPollsEndWithTheNewestValues)
{
    constexpr int kSteps = 200;
    constexpr int kPollEvery = 20;
    Device().m_nFocusPart = 4;  // every poll re-reads the adjustment
    for (int step = 1; step <= kSteps; ++step) {
        CAdjustInfo request;
        request.m_nInputChannels = request.m_nOutputChannels = 2;
        request.m_nInputZero = {100 * step, -100 * step};
        request.m_nOutputZero = {10 * step, -10 * step};
        request.m_nOutputSpan = {1000000 - step, 1000000 + step};
        m_pThread->SetAdjustRequest(request);
        m_pThread->PostCommand(CDeviceInterfaceThread::COMMAND_WRITE_ADJUSTMENT);
        if (step % kPollEvery == 0)
            m_pThread->PostCommand(CDeviceInterfaceThread::COMMAND_POLL);
    }
    ASSERT_TRUE(m_waiter.WaitFor(kSteps / kPollEvery));
    EXPECT_EQ(m_device.link.Numbers(0, 80).front(), 100 * kSteps);
    EXPECT_EQ(m_device.link.Numbers(1, 80).front(), -100 * kSteps);
    EXPECT_EQ(m_device.link.Numbers(0, 82), std::vector<int>{10 * kSteps});
    EXPECT_EQ(m_device.link.Numbers(1, 83), std::vector<int>{1000000 + kSteps});
    // The last poll ran after every write, so it read what they left.
    EXPECT_EQ(Device().m_adjust.m_nOutputZero, (std::array<int, 2>{10 * kSteps, -10 * kSteps}));
}

TEST_F(ThreadTest, StopWhilePollWaitsForASilentDeviceEndsInTime)
{
    m_device.link.SetFaults({.silent = true});
    m_pThread->PostCommand(CDeviceInterfaceThread::COMMAND_POLL);
    EXPECT_TRUE(m_pThread->Stop());
    EXPECT_EQ(m_waiter.Count(), 1);
    EXPECT_TRUE(m_pThread->Stop());
}

TEST_F(ThreadTest, StopThatTimesOutNeverFreesTheRunningTransfer)
{
    CParTypeV source;
    m_pThread->m_pDownloadSource = &source;
    m_pThread->PostCommand(CDeviceInterfaceThread::COMMAND_DOWNLOAD);
    // The download rests a second in download mode, far longer than this stop waits.
    EXPECT_FALSE(m_pThread->Stop(10ms));
    m_pThread.reset();
    EXPECT_EQ(m_waiter.Count(), 1);
    EXPECT_EQ(m_device.link.Mode(), 0);
}

}  // namespace

namespace {

// The window asks for a full read after a list's write while the worker may be polling; the
// request is taken by the next poll, which reads every group and the adjustment afresh.
TEST_F(ThreadTest, AFullReadRequestedDuringPollsIsTakenByTheNextPoll)
{
    constexpr int kPolls = 20;
    Device().m_nFocusPart = 4;
    for (int poll = 0; poll < kPolls; ++poll) {
        m_pThread->PostCommand(CDeviceInterfaceThread::COMMAND_POLL);
        Device().RequestFullRead();
    }
    ASSERT_TRUE(m_waiter.WaitFor(kPolls));
    EXPECT_TRUE(Device().m_bDeviceRead);
    EXPECT_TRUE(Device().m_adjust.m_bValid);
}

// Closing from the window: the poll waiting for a silent device gives up at once, and the
// port is closed by whoever holds the lock next.
TEST_F(ThreadTest, ARequestedCloseEndsThePollThatWaitsForASilentDevice)
{
    m_comm.Serial().SetCharacterTimeout(10s);
    m_device.link.SetFaults({.silent = true});
    m_pThread->PostCommand(CDeviceInterfaceThread::COMMAND_POLL);
    std::this_thread::sleep_for(50ms);  // inside the exchange now
    m_comm.RequestClose();
    ASSERT_TRUE(m_waiter.WaitFor(1));
    EXPECT_FALSE(Device().m_bDeviceRead);
    EXPECT_FALSE(m_comm.m_bPortOpen);
}

// Closing during a download: the interruption stops it at its next command, and the device
// is put back into normal operation.
TEST_F(ThreadTest, AnInterruptedDownloadEndsInNormalOperation)
{
    CParTypeV source;
    m_pThread->m_pDownloadSource = &source;
    m_pThread->PostCommand(CDeviceInterfaceThread::COMMAND_DOWNLOAD);
    while (m_device.link.Mode() == 0)
        std::this_thread::sleep_for(1ms);
    m_comm.Interrupt();
    ASSERT_TRUE(m_waiter.WaitFor(1));
    EXPECT_TRUE(m_pThread->Error());
    EXPECT_EQ(m_device.link.Mode(), 0);
}

}  // namespace
