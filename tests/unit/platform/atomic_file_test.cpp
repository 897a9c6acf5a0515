/*
 * Checks WriteFileAtomically on a POSIX file system through the FileWriterTest fixture, which
 * supplies a scratch directory, file creation, entry counting and FailureKeptPrevious. Writing
 * through a symbolic link or a chain of links reaches the final target and leaves the links in
 * place. Mode, owner and hard links survive a write. Directories, FIFOs, devices and files the
 * user may not write are refused, and the previous contents are kept when a write fails part way.
 */
#include "platform/atomic_file.h"

#include "file_size_limit.h"
#include "file_text.h"
#include "file_writer_test.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

using AtomicFileTest = FileWriterTest;

// Wraps stat, recording any failure as a test failure. After a failure it returns a zeroed struct.
struct stat StatOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

TEST_F(AtomicFileTest, SymbolicLinksAreFollowedAndStayLinks)
{
    fs::create_directories(m_dir / "real");
    const fs::path target = Put("real/a.cfg", "old");
    // The relative target resolves against the link's own directory, and chain.cfg points at that
    // link.
    fs::create_symlink("real/a.cfg", m_dir / "relative.cfg");
    fs::create_symlink(m_dir / "relative.cfg", m_dir / "chain.cfg");
    // The target is missing, so a write through this link has to create real/new.cfg.
    fs::create_symlink("real/new.cfg", m_dir / "dangling.cfg");

    WriteFileAtomically((m_dir / "chain.cfg").string(), "new");
    EXPECT_TRUE(fs::is_symlink(m_dir / "chain.cfg"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "relative.cfg"));
    EXPECT_EQ(ReadFileText(target), "new");

    WriteFileAtomically((m_dir / "dangling.cfg").string(), "created");
    EXPECT_TRUE(fs::is_symlink(m_dir / "dangling.cfg"));
    EXPECT_EQ(ReadFileText(m_dir / "real/new.cfg"), "created");
    // Only a.cfg and new.cfg remain, so no temporary file is left next to the target.
    EXPECT_EQ(EntriesIn(m_dir / "real"), 2u);

    // Two links naming each other can never be resolved.
    fs::create_symlink("loop2.cfg", m_dir / "loop1.cfg");
    fs::create_symlink("loop1.cfg", m_dir / "loop2.cfg");
    EXPECT_EQ(FailureKeptPrevious(m_dir / "loop1.cfg", "x"), true);
}

TEST_F(AtomicFileTest, TheFileKeepsItsModeAndOwner)
{
    // Each mode is set on a fresh file and must be unchanged after the replacing write.
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                                 fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read}) {
        const fs::path path = Put("a.cfg", "old");
        fs::permissions(path, mode);
        WriteFileAtomically(path.string(), "new");
        EXPECT_EQ(fs::status(path).permissions(), mode);
        EXPECT_EQ(ReadFileText(path), "new");
    }

    const group* dialout = ::getgrnam("dialout");
    // Giving a file to another owner needs root and an existing dialout group; otherwise the rest
    // is skipped.
    if (::geteuid() != 0 || dialout == nullptr)
        GTEST_SKIP() << "only the superuser may give a file to another owner";
    const fs::path path = Put("owned.cfg", "old");
    // User 1 and dialout are an owner and group other than the test's own, so a write that kept
    // its own ids would show up.
    ASSERT_EQ(::chown(path.c_str(), 1, dialout->gr_gid), 0);
    WriteFileAtomically(path.string(), "new");
    EXPECT_EQ(StatOf(path).st_uid, 1u);
    EXPECT_EQ(StatOf(path).st_gid, dialout->gr_gid);
}

TEST_F(AtomicFileTest, FilesTheUserMayNotWriteAndNonRegularFilesAreRefused)
{
    const fs::path readOnly = Put("read-only.cfg", "old");
    // Owner read only, so the user may not write the file.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(FailureKeptPrevious(readOnly, "new"), true);
    EXPECT_EQ(ReadFileText(readOnly), "old");

    fs::create_directories(m_dir / "directory");
    EXPECT_EQ(FailureKeptPrevious(m_dir / "directory", "new"), true);
    EXPECT_TRUE(fs::is_directory(m_dir / "directory"));
    ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(FailureKeptPrevious(m_dir / "fifo", "new"), true);
    EXPECT_TRUE(fs::is_fifo(m_dir / "fifo"));
    EXPECT_EQ(FailureKeptPrevious("/dev/null", "new"), true);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // The read-only file, the directory and the FIFO are all that is in m_dir, so the refusals
    // left no temporary files.
    EXPECT_EQ(EntriesIn(m_dir), 3u);

    // With a missing parent there is no previous file to keep, so the expected result is false.
    EXPECT_EQ(FailureKeptPrevious(m_dir / "missing" / "a.cfg", "new"), false);
}

TEST_F(AtomicFileTest, HardLinksKeepSeeingOneFile)
{
    const fs::path first = Put("a.cfg", "old text, longer than the new one");
    fs::create_hard_link(first, m_dir / "b.cfg");
    // The inode is recorded to show the file was rewritten in place. A rename would give a.cfg a
    // new inode and cut it off from b.cfg.
    const ino_t inode = StatOf(first).st_ino;
    WriteFileAtomically(first.string(), "new");
    EXPECT_EQ(ReadFileText(first), "new");
    EXPECT_EQ(ReadFileText(m_dir / "b.cfg"), "new");
    EXPECT_EQ(StatOf(first).st_ino, inode);
    EXPECT_EQ(StatOf(first).st_nlink, 2u);
    // Only the two names of the one file remain.
    EXPECT_EQ(EntriesIn(m_dir), 2u);
}

TEST_F(AtomicFileTest, AWriteThatFailsPartWayKeepsThePreviousFile)
{
    const std::string previous = "previous";
    const std::string longer(100000, 'x');
    const fs::path single = Put("single.cfg", previous);
    // FailureKeptPrevious runs in a child process capped at 4096 bytes per file, so writing 100000
    // bytes must fail. Exit status 0 means the previous file was kept.
    EXPECT_EQ(ExitStatusWithFileSizeLimit(4096, [&] { return FailureKeptPrevious(single, longer) == true ? 0 : 1; }), 0);
    EXPECT_EQ(ReadFileText(single), previous);

    // A hard-linked file is written in place, but only once its space is reserved.
    const fs::path linked = Put("linked.cfg", previous);
    fs::create_hard_link(linked, m_dir / "other.cfg");
    EXPECT_EQ(ExitStatusWithFileSizeLimit(4096, [&] { return FailureKeptPrevious(linked, longer) == true ? 0 : 1; }), 0);
    EXPECT_EQ(ReadFileText(linked), previous);
    // single.cfg, linked.cfg and other.cfg, with no temporary left behind.
    EXPECT_EQ(EntriesIn(m_dir), 3u);
}

} // namespace
