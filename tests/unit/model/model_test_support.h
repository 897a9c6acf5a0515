#pragma once

#include "model/par_base.h"
#include "scratch_dir.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string Message(const char* key)
{
    return g_pResourceDatabase->GetMessageText(key);
}

inline std::string Caption(const char* key)
{
    return g_pResourceDatabase->GetParameterText("PARAMETER", key);
}

inline std::string OverRange(const std::string& caption, const std::string& low, const std::string& high)
{
    return FormatInserts(Message("IDS_MSG_OVER_RANGE"), {caption, low, high});
}

// The refusal of a list number without an entry, with the first and the last entry of the list.
inline std::string NotInList(const std::string& caption, const std::string& value, const std::string& first,
                             int last, const std::string& lastText)
{
    return FormatInserts(Message("IDS_MSG_OVER_RANGE_LIST"), {caption, value, first, std::to_string(last), lastText});
}

// The message of the CPrivateException that action throws, or "<no error>".
template <typename Action>
std::string ErrorOf(Action action)
{
    try {
        action();
    } catch (const CPrivateException& e) {
        return e.Message();
    }
    return "<no error>";
}

// Every stored text of the set and the values without one, to see whether anything changed.
inline std::string Snapshot(const CParBase& set)
{
    std::string text;
    for (int group = 0; set.GetItemCount(group) > 0; ++group)
        for (int index = 0; index < set.GetItemCount(group); ++index) {
            const int id = set.GetItemId(group, index);
            text += std::to_string(id) + "=" + set.GetValueText(id) + "\n";
        }
    for (const int id : {10008, 10009})
        text += std::to_string(id) + ":" + std::to_string(set.GetValue(id)) + "\n";
    return text;
}

// Base fixture of the model tests: the real English language file and a private temporary folder.
class ModelTest : public ScratchDirTest {
protected:
    static void SetUpTestSuite()
    {
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
    }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
};
