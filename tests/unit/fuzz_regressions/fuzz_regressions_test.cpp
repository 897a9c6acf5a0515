/*
 * Replays every stored fuzz input through its target's entry point as an ordinary test, so inputs
 * that once broke a target keep being checked without running the fuzzer. Each FuzzTarget pairs a
 * folder name with an entry function. StoredInputs gathers that folder's files under
 * tests/fuzz/corpus and tests/fuzz/regressions, and ReadBytes loads each one whole. The test then
 * requires the entry not to throw on any of them.
 */
#include "fuzz_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct FuzzTarget {
    const char* strName;  // the folder of its corpus and regressions
    void (*entry)(const uint8_t*, size_t);
};

// The seeds and every input that once broke the target, in a fixed order.
std::vector<std::filesystem::path> StoredInputs(const std::string& target)
{
    const std::filesystem::path fuzzDir = std::filesystem::path(Z9_SOURCE_DIR) / "tests" / "fuzz";
    std::vector<std::filesystem::path> inputs;
    for (const char* kind : {"corpus", "regressions"}) {
        const std::filesystem::path dir = fuzzDir / kind / target;
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file() && !entry.path().filename().string().starts_with("."))
                inputs.push_back(entry.path());
    }
    // Sorting whole paths puts corpus files before regression files and makes the order
    // independent of the directory listing.
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzRegressionTest : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzRegressionTest, StoredInputsPass)
{
    const std::vector<std::filesystem::path> inputs = StoredInputs(GetParam().strName);
    // StoredInputs silently skips a missing or misnamed folder, so an empty list has to fail here.
    ASSERT_FALSE(inputs.empty()) << "no corpus for " << GetParam().strName;
    for (const std::filesystem::path& path : inputs) {
        SCOPED_TRACE(path.string());
        const std::string bytes = ReadBytes(path);
        EXPECT_NO_THROW(GetParam().entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest,
                         ::testing::Values(FuzzTarget{"config_file", &FuzzConfigFile},
                                           FuzzTarget{"table_file", &FuzzTableFile},
                                           FuzzTarget{"language_file", &FuzzLanguageFile},
                                           FuzzTarget{"protocol", &FuzzProtocol}),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.strName); });

} // namespace
