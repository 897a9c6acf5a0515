#include "platform/atomic_file.h"
#include "platform/file_lock.h"

#include "file_text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace {

namespace fs = std::filesystem;

class FileLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = fs::temp_directory_path() / ("z9lock_" + std::to_string(::getpid()) + ".cfg");
        std::ofstream(m_path) << "old";
    }
    void TearDown() override { fs::remove(m_path); }

    // Whether another open of the file the name holds now could take the lock at once.
    bool Free() const
    {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    }

    fs::path m_path;
};

TEST_F(FileLockTest, HeldUntilItGoes)
{
    {
        const CFileLock lock(m_path.string());
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_FALSE(Free());
    }
    EXPECT_TRUE(Free());
}

TEST_F(FileLockTest, WhatIsNoRegularFileIsNotLocked)
{
    EXPECT_FALSE(CFileLock("/dev/null").IsLocked());
    EXPECT_FALSE(CFileLock(fs::temp_directory_path().string()).IsLocked());
    EXPECT_FALSE(CFileLock((m_path.string() + ".absent")).IsLocked());
}

TEST_F(FileLockTest, AWaiterEndsUpOnTheFileThatReplacedTheLockedOne)
{
    std::promise<void> locked;
    std::promise<void> release;
    std::thread waiter;
    {
        const CFileLock first(m_path.string());
        waiter = std::thread([&] {
            const CFileLock second(m_path.string());
            locked.set_value();
            release.get_future().wait();
        });
        // Gives the waiter time to open the file that is about to be replaced; either way it
        // must end up holding the new one.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        WriteFileAtomically(m_path.string(), "new");
    }
    locked.get_future().wait();
    EXPECT_FALSE(Free());
    release.set_value();
    waiter.join();
    EXPECT_TRUE(Free());
    EXPECT_EQ(ReadFileText(m_path), "new");
}

} // namespace
