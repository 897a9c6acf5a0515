// The Windows file writer: the new text goes to a file beside the old one and is moved over it.
#include "platform/atomic_file.h"

#include "file_text.h"
#include "file_writer_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

using Win32AtomicFileTest = FileWriterTest;

// A shorter text replaces a longer one with no old tail left over, and a file that does not exist
// yet is created. Two entries in the folder mean no temporary file was left behind.
TEST_F(Win32AtomicFileTest, ReplacesTheTextAndLeavesNothingBeside)
{
    const fs::path path = Put("a.cfg", "old text, longer than the new one");
    WriteFileAtomically(path.string(), "new");
    EXPECT_EQ(ReadFileText(path), "new");
    WriteFileAtomically((m_dir / "b.cfg").string(), "fresh");
    EXPECT_EQ(ReadFileText(m_dir / "b.cfg"), "fresh");
    EXPECT_EQ(EntriesIn(m_dir), 2u);
}

// Each refused target must throw with its reason and report that the previous file was kept. "NUL"
// is the Windows null device name.
TEST_F(Win32AtomicFileTest, ReadOnlyFilesFoldersAndDevicesAreRefusedAndKept)
{
    const fs::path readOnly = Put("read-only.cfg", "old");
    fs::permissions(readOnly, fs::perms::owner_read);
    fs::create_directory(m_dir / "folder");
    const std::pair<fs::path, std::string> cases[] = {
        {readOnly, readOnly.string() + " is read-only."},
        {m_dir / "folder", (m_dir / "folder").string() + " is not a regular file."},
        {"NUL", "NUL is not a regular file."},
    };
    for (const auto& [path, reason] : cases) {
        const auto failure = Failure(path, "new");
        ASSERT_TRUE(failure) << path;
        EXPECT_EQ(failure->what(), reason);
        EXPECT_TRUE(failure->PreviousKept()) << path;
    }
    EXPECT_EQ(ReadFileText(readOnly), "old");
    EXPECT_TRUE(fs::is_directory(m_dir / "folder"));
    EXPECT_EQ(EntriesIn(m_dir), 2u);
    fs::permissions(readOnly, fs::perms::owner_all);  // or the folder could not be removed

    // With the folder missing there is no previous file, so the failure is expected not to report
    // one as kept.
    EXPECT_EQ(FailureKeptPrevious(m_dir / "missing" / "a.cfg", "new"), false);
}

}  // namespace
