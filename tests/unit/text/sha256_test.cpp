/*
 * Checks the SHA-256 hex digest against the standard's example digests. On platforms other than
 * Windows, it also compares against the system's sha256sum for lengths around the 64-byte block
 * and padding boundaries.
 */
#include "text/sha256.h"

#ifndef _WIN32
#include "program_run.h"  // runs the system's sha256sum
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// The empty string and the million-'a' input cover both extremes of input length.
TEST(Sha256, GivesTheStandardsExampleDigests)
{
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(Sha256Hex(text), digest) << text.size() << " bytes";
}

#ifndef _WIN32
// Every length around the block and padding boundaries, against the system's own tool.
TEST(Sha256, AgreesWithSha256sumAcrossBlockBoundaries)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("z9_sha_" + std::to_string(::getpid()));
    // 55 bytes is the longest input whose padding fits one block (55 + 1 + 8 = 64), so 56 needs a
    // second block. The lengths 119 and 120 are the same boundary for two blocks.
    for (const std::size_t length : {1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000}) {
        std::string bytes;
        for (std::size_t k = 0; k < length; ++k)
            bytes += static_cast<char>(k * 37 + 11);
        std::ofstream(path, std::ios::binary) << bytes;
        const ProgramRun run = RunProgramAt("/usr/bin/sha256sum", {path.string()});
        // sha256sum prints the 64 hex digits before the file name, so only those are compared.
        EXPECT_EQ(Sha256Hex(bytes), run.out.substr(0, 64)) << length << " bytes";
    }
    std::filesystem::remove(path);
}
#endif

} // namespace
