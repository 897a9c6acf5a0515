// The real Z9RCFG program against z9rsim on a pseudo-terminal: connect, upload, save, exit.
// The saved file must equal the command-line tool's upload of the same simulator.
#include "e2e_support.h"
#include "file_text.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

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
