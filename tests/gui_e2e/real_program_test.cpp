// The real Z9RCFG program against z9rsim on a pseudo-terminal: connect, upload, save, exit.
// The saved file must equal the command-line tool's upload of the same simulator. And the
// program started with a file argument, good or garbage: it opens it or says so, and stays up.
#include "e2e_support.h"
#include "file_text.h"
#include "program_run.h"

#include "model/device_type.h"
#include "model/par_base.h"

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

// The window with its own settings (port, English), offscreen, the driver preloaded and told
// what to do by driverVariable.
ProgramPlace WindowPlace(const fs::path& dir, const std::string& port, const std::string& driverVariable)
{
    fs::create_directories(dir / "config" / "Orvessa");
    std::ofstream(dir / "config" / "Orvessa" / "Z9RCFG.conf")
        << "[ComSettings]\nCOMPortName=" << port << "\n[Lang]\nNumber=0\n";
    ProgramPlace place;
    place.environment = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (dir / "config").string(),
                         "XDG_RUNTIME_DIR=" + dir.string(), "LD_PRELOAD=" Z9_WINDOW_DRIVER,
                         driverVariable, "HOME=" + dir.string(), "PATH=/usr/bin:/bin"};
    PassSanitizerOptions(place.environment);
    return place;
}

TEST(RealProgram, ConnectsUploadsSavesAndExitsLikeTheCli)
{
    const fs::path dir = fs::temp_directory_path() / ("z9window_e2e_" + std::to_string(::getpid()));
    CSimulatorProcess simulator({"--model", "Z9RXT"});
    ASSERT_FALSE(simulator.SlavePath().empty());
    const std::string saved = (dir / "window.cfg").string();
    const ProgramRun window = RunProgram("Z9RCFG", {}, WindowPlace(dir, simulator.SlavePath(), "Z9_DRIVER_SAVE=" + saved));
    EXPECT_EQ(window.status, 0) << window.err;
    ASSERT_TRUE(fs::exists(saved)) << window.err;

    const std::string uploaded = (dir / "cli.cfg").string();
    const ProgramRun cli = RunProgram(
        "z9rcfg-cli", {"--lang", "en", "--lang-dir", Z9_LANG_DIR, "upload", "--port", simulator.SlavePath(), "-o", uploaded});
    ASSERT_EQ(cli.status, 0) << cli.err;
    EXPECT_EQ(ReadFileText(saved), ReadFileText(uploaded));
    fs::remove_all(dir);
}

TEST(RealProgram, OpensTheFileNamedOnTheCommandLineOrSaysWhyNot)
{
    const fs::path dir = fs::temp_directory_path() / ("z9window_start_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path good = dir / "oven.cfg";
    const fs::path garbage = dir / "garbage.cfg";
    CDeviceType registry;
    registry.PrototypeForId(DEVICE_TYPE_T)->Clone()->SaveToFile(good.string());
    std::ofstream(garbage) << "\x7f""ELF not a configuration file\n";
    struct Case {
        fs::path file;
        int messages;
        std::string title;
    };
    for (const Case& c : {Case{good, 0, "oven.cfg \u2014 Z9RCFG"}, Case{garbage, 2, "Untitled \u2014 Z9RCFG"}}) {
        SCOPED_TRACE(c.file.string());
        const ProgramRun window = RunProgram("Z9RCFG", {c.file.string()},
                                             WindowPlace(dir, "sim:Z9RXV", "Z9_DRIVER_STARTUP=" + std::to_string(c.messages)));
        EXPECT_EQ(window.status, 0) << window.err;
        EXPECT_NE(window.out.find("title: " + c.title + "\n"), std::string::npos) << window.out;
        std::size_t messages = 0;
        for (std::size_t at = window.out.find("message: "); at != std::string::npos; at = window.out.find("message: ", at + 1))
            ++messages;
        EXPECT_EQ(messages, std::size_t(c.messages)) << window.out;
    }
    fs::remove_all(dir);
}

}  // namespace
