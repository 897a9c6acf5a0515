// The real Z9RCFG program against z9rsim on a pseudo-terminal: connect, upload, save, exit.
// The saved file must equal the command-line tool's upload of the same simulator.
#include "e2e_support.h"
#include "file_text.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A sanitizer build's options reach the window too; its runtime cannot come first there, as the
// driver is preloaded before it.
void PassSanitizerOptions(std::vector<std::string>& environment)
{
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        std::string value = std::getenv(name) ? std::getenv(name) : "";
        if (std::string_view(name) == "ASAN_OPTIONS")
            value += (value.empty() ? "" : ":") + std::string("verify_asan_link_order=0");
        environment.push_back(std::string(name) + "=" + value);
    }
}

TEST(RealProgram, ConnectsUploadsSavesAndExitsLikeTheCli)
{
    const fs::path dir = fs::temp_directory_path() / ("z9window_e2e_" + std::to_string(::getpid()));
    fs::create_directories(dir / "config" / "Orvessa");
    CSimulatorProcess simulator({"--model", "Z9RXT"});
    ASSERT_FALSE(simulator.SlavePath().empty());
    std::ofstream(dir / "config" / "Orvessa" / "Z9RCFG.conf")
        << "[ComSettings]\nCOMPortName=" << simulator.SlavePath() << "\n[Lang]\nNumber=0\n";
    const std::string saved = (dir / "window.cfg").string();

    ProgramPlace place;
    place.environment = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (dir / "config").string(),
                         "XDG_RUNTIME_DIR=" + dir.string(), "LD_PRELOAD=" Z9_WINDOW_DRIVER,
                         "Z9_DRIVER_SAVE=" + saved, "HOME=" + dir.string(), "PATH=/usr/bin:/bin"};
    PassSanitizerOptions(place.environment);
    const ProgramRun window = RunProgram("Z9RCFG", {}, place);
    EXPECT_EQ(window.status, 0) << window.err;
    ASSERT_TRUE(fs::exists(saved)) << window.err;

    const std::string uploaded = (dir / "cli.cfg").string();
    const ProgramRun cli = RunProgram(
        "z9rcfg-cli", {"--lang", "en", "--lang-dir", Z9_LANG_DIR, "upload", "--port", simulator.SlavePath(), "-o", uploaded});
    ASSERT_EQ(cli.status, 0) << cli.err;
    EXPECT_EQ(ReadFileText(saved), ReadFileText(uploaded));
    fs::remove_all(dir);
}

}  // namespace
