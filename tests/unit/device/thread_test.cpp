#include "device/device_interface_thread.h"

#include "device/comm_interface.h"
#include "device_interface_test_support.h"
#include "model/par_type_v.h"
#include "serial_test_support.h"

#include <gtest/gtest.h>

#include <memory>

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
