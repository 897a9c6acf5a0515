// Text on a Windows console, read back from the screen as a user sees it: the console is one of
// the test's own, with the Western code page cmd.exe has here, which would garble UTF-8 bytes.
#include "platform/console_output.h"
#include "platform/win32_text.h"
#include "platform/win32_windows.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace {

class ConsoleOutputTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        FreeConsole();
        ASSERT_TRUE(AllocConsole());
        SetConsoleOutputCP(437);
        m_screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(m_screen, INVALID_HANDLE_VALUE);
    }
    void TearDown() override
    {
        CloseHandle(m_screen);
        FreeConsole();
        ScratchDirTest::TearDown();
    }

    // The screen's lines up to the cursor's, without their trailing blanks.
    std::string Screen() const
    {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(m_screen, &info);
        std::string text;
        for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
            std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
            DWORD read = 0;
            ReadConsoleOutputCharacterW(m_screen, line.data(), static_cast<DWORD>(line.size()), COORD{0, row}, &read);
            line.resize(read);
            line.erase(line.find_last_not_of(L' ') + 1);
            text += Utf8FromWide(line) + "\n";
        }
        while (text.ends_with("\n\n"))  // the cursor's line, when it is empty
            text.pop_back();
        return text;
    }

    // Runs the command-line tool in the console with these arguments; its exit status.
    static DWORD RunTool(const std::wstring& arguments)
    {
        std::wstring line = L"\"" + WideFromUtf8(std::string(Z9_BIN_DIR) + "/z9rcfg-cli.exe") + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            return ~DWORD{0};
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return status;
    }

    HANDLE m_screen = INVALID_HANDLE_VALUE;
};

TEST_F(ConsoleOutputTest, TextWrittenAByteAtATimeReadsRight)
{
    const std::string text = "1.00 \xC2\xB0" "C \xE5\x85\xA5\xE5\x8A\x9B\xE7\xA8\xAE\xE9\xA1\x9E";  // 入力種類
    {
        const CConsoleOutput console;
        for (const char c : text)
            std::cout << c << std::flush;
        std::cerr << "\n" << text << "\n";
    }
    EXPECT_EQ(Screen(), text + "\n" + text + "\n");
}

TEST_F(ConsoleOutputTest, TheToolsJapaneseDegreesAndFileNamesReadRight)
{
    const std::filesystem::path path = m_dir / L"\u8a66\u9a13.cfg";  // 試験.cfg
    ASSERT_EQ(RunTool(L"--lang ja new Z9RXT --output \"" + path.wstring() + L"\""), 0u) << Screen();
    EXPECT_TRUE(std::filesystem::exists(path)) << "the file name did not arrive whole";
    ASSERT_EQ(RunTool(L"--lang ja show \"" + path.wstring() + L"\""), 0u) << Screen();
    const std::string screen = Screen();
    for (const char* shown : {"\xE5\x85\xA5\xE5\x8A\x9B\xE7\xA8\xAE\xE9\xA1\x9E", "\xC2\xB0" "C"})
        EXPECT_NE(screen.find(shown), std::string::npos) << shown << " is not on the screen:\n" << screen;
}

} // namespace
