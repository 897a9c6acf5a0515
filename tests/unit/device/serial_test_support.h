#pragma once

#include "device/serial_line.h"
#include "text/private_exception.h"
#include "text/resource_database.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

// Loads the shipped English texts once for the test program.
inline void LoadEnglishTexts()
{
    static const bool loaded = [] {
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
        return true;
    }();
    (void)loaded;
}

inline std::string MessageText(const char* key)
{
    const std::string text = g_pResourceDatabase->GetMessageText(key);
    EXPECT_FALSE(text.empty()) << key;
    return text;
}

// The user-facing message of what action throws, or "<no exception>".
template <typename Action>
std::string ThrownMessage(Action&& action)
{
    try {
        std::forward<Action>(action)();
    } catch (const CPrivateException& error) {
        return error.m_strMessage;
    }
    return "<no exception>";
}

// What a scripted device does: for each command written, the bytes it answers.
struct SerialScript {
    std::deque<std::pair<std::string, std::string>> steps;  // expected command → reply bytes
    std::vector<std::string> written;
    std::vector<std::string> openedPorts;
    std::vector<SerialLineSettings> appliedSettings;
    std::error_code openError;
    bool refuseSettings = false;
    int linesMade = 0;

    void Expect(std::string command, std::string reply) { steps.emplace_back(std::move(command), std::move(reply)); }
};

// A line whose device answers from a script; a read with nothing pending times out at once.
class CScriptedLine : public ISerialLine {
public:
    explicit CScriptedLine(SerialScript& script) : m_script(script) { ++m_script.linesMade; }

    std::error_code Open(const std::string& portName) override
    {
        m_script.openedPorts.push_back(portName);
        m_bOpen = !m_script.openError;
        return m_script.openError;
    }
    bool IsOpen() const override { return m_bOpen; }
    void Close() override { m_bOpen = false; }
    bool ApplyLineSettings(const SerialLineSettings& settings) override
    {
        m_script.appliedSettings.push_back(settings);
        return !m_script.refuseSettings;
    }
    void Write(std::string_view bytes) override
    {
        m_script.written.emplace_back(bytes);
        if (m_script.steps.empty()) {
            ADD_FAILURE() << "unexpected command " << bytes;
            return;
        }
        EXPECT_EQ(m_script.steps.front().first, bytes);
        m_pending += m_script.steps.front().second;
        m_script.steps.pop_front();
    }
    std::optional<char> ReadByte(std::chrono::milliseconds) override
    {
        if (m_pending.empty())
            return std::nullopt;
        const char next = m_pending.front();
        m_pending.erase(0, 1);
        return next;
    }

private:
    SerialScript& m_script;
    std::string m_pending;
    bool m_bOpen = false;
};

inline SerialLineFactory ScriptedLineFactory(SerialScript& script)
{
    return [&script](const std::string&) { return std::make_unique<CScriptedLine>(script); };
}
