#include "device/device_job_thread.h"

#include "device/comm_interface.h"
#include "device_interface_test_support.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

namespace {

// Each job holds the protocol lock; its ending runs after it, with the lock free for another thread.
TEST(DeviceJobThreadTest, JobsRunInPostingOrderEachHoldingTheProtocolLockAndEndAfterIt)
{
    SimDevice device;
    CCommInterface comm(device.Factory());
    std::vector<int> order;
    std::vector<bool> lockHeld;
    const auto noteLock = [&] {
        lockHeld.push_back(!std::async(std::launch::async, [&] {
                                std::unique_lock lock(comm.m_lock, std::try_to_lock);
                                return lock.owns_lock();
                            }).get());
    };
    std::promise<void> done;
    {
        CDeviceJobThread jobs(comm);
        for (int job = 0; job < 3; ++job) {
            jobs.Post(
                [&, job](CCommInterface&) {
                    order.push_back(job);
                    noteLock();
                },
                [&, job] {
                    noteLock();
                    if (job == 2)
                        done.set_value();
                });
        }
        done.get_future().wait();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(lockHeld, (std::vector<bool>{true, false, true, false, true, false}));
}

// What the device worker does when the window goes: the jobs not started are dropped, the running
// one ends first.
TEST(JobThreadTest, DroppedJobsNeverRunAndEndingWaitsForTheRunningOne)
{
    std::promise<void> started;
    std::promise<void> release;
    bool firstEnded = false;
    bool secondRan = false;
    {
        CJobThread jobs;
        jobs.Post([&] {
            started.set_value();
            release.get_future().wait();
            firstEnded = true;
        });
        jobs.Post([&] { secondRan = true; });
        started.get_future().wait();
        jobs.DropPending();
        release.set_value();
    }
    EXPECT_TRUE(firstEnded);
    EXPECT_FALSE(secondRan);
}

}  // namespace
