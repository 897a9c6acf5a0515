// What Windows shows of the programs that ship: their version information in English and
// Japanese, and setup.exe's icon.
#include "platform/win32_text.h"
#include "platform/win32_windows.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Z9_BIN_DIR comes from the build and names the folder holding the built programs.
std::wstring ProgramPath(const char* name)
{
    return WideFromUtf8(std::string(Z9_BIN_DIR) + "/" + name);
}

// A text of a program's version information ("" when there is none).
class CVersionInfo {
public:
    // A size of 0 means there is no version information. A failed fetch clears the data too, so
    // every Text call then returns "".
    explicit CVersionInfo(const std::wstring& path)
    {
        m_data.resize(GetFileVersionInfoSizeW(path.c_str(), nullptr));
        if (m_data.empty() || !GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(m_data.size()), m_data.data()))
            m_data.clear();
    }
    // Looks up \StringFileInfo\<block>\<name>, where the block names a language and code page
    // pair.
    std::string Text(const wchar_t* block, const wchar_t* name) const
    {
        wchar_t* text = nullptr;
        UINT length = 0;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
        if (m_data.empty() || !VerQueryValueW(m_data.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
            return {};
        // The reported length counts the terminating null, which is dropped; a length of 0 gives
        // an empty text.
        return Utf8FromWide(std::wstring(text, length > 0 ? length - 1 : 0));
    }

private:
    std::vector<char> m_data;
};

// Each program must carry the same product, company and versions in both blocks, and its own file
// name. The window program is checked only when Z9_TEST_WINDOW is defined.
TEST(VersionInfoTest, EveryProgramNamesProductVersionCompanyAndItself)
{
    const struct {
        const char* program;
        std::string english;
        std::string japanese;
    } programs[] = {
        {"z9rcfg-cli.exe", "Z9RCFG command-line tool", "Z9RCFG \xE3\x82\xB3\xE3\x83\x9E\xE3\x83\xB3\xE3\x83\x89\xE3\x83\xA9\xE3\x82\xA4\xE3\x83\xB3\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB"},
        {"setup.exe", "Z9RCFG setup", "Z9RCFG \xE3\x82\xBB\xE3\x83\x83\xE3\x83\x88\xE3\x82\xA2\xE3\x83\x83\xE3\x83\x97"},
#ifdef Z9_TEST_WINDOW
        {"Z9RCFG.exe", "Z9RCFG configuration tool", "Z9RCFG \xE8\xA8\xAD\xE5\xAE\x9A\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB"},
#endif
    };
    for (const auto& [program, english, japanese] : programs) {
        const CVersionInfo info(ProgramPath(program));
        // 040904B0 is US English and 041104B0 is Japanese, both with code page 1200.
        for (const auto& [block, description] : {std::pair{L"040904B0", english}, std::pair{L"041104B0", japanese}}) {
            EXPECT_EQ(info.Text(block, L"ProductName"), "Z9RCFG") << program;
            EXPECT_EQ(info.Text(block, L"CompanyName"), "Orvessa") << program;
            EXPECT_EQ(info.Text(block, L"ProductVersion"), Z9_VERSION) << program;
            EXPECT_EQ(info.Text(block, L"FileVersion"), Z9_VERSION) << program;
            EXPECT_EQ(info.Text(block, L"FileDescription"), description) << program;
            EXPECT_EQ(info.Text(block, L"OriginalFilename"), program) << program;
        }
    }
}

TEST(VersionInfoTest, SetupShowsTheProgramsIcon)
{
    // An index of -1 asks for the number of icons, so any count above 0 means setup.exe has one.
    EXPECT_GT(ExtractIconExW(ProgramPath("setup.exe").c_str(), -1, nullptr, nullptr, 0), 0u);
}

} // namespace
