#pragma once

#include "device/serial_line.h"
#include "queued_reply_line.h"
#include "text/private_exception.h"
#include "text/resource_database.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <deque>
#include <filesystem>
#include <fstream>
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

#ifndef _WIN32
// A file nobody but root may open, standing in for the device node of another group; removed
// with the object.
struct LockedNode {
    explicit LockedNode(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid())))
    {
        std::ofstream(path).put('x');
        ::chmod(path.c_str(), 0);
        if (const group* owner = ::getgrgid(::getegid()))
            groupName = owner->gr_name;
    }
    ~LockedNode() { std::filesystem::remove(path); }
    LockedNode(const LockedNode&) = delete;
    LockedNode& operator=(const LockedNode&) = delete;

    std::filesystem::path path;
    std::string groupName;  // of the node's owner; empty when the group has no entry
};
#endif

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

// A line whose device answers from a script.
class CScriptedLine : public CQueuedReplyLine {
public:
    explicit CScriptedLine(SerialScript& script) : m_script(script) { ++m_script.linesMade; }

    std::error_code Open(const std::string& portName) override
    {
        m_script.openedPorts.push_back(portName);
        m_bOpen = !m_script.openError;
        return m_script.openError;
    }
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
        QueueReply(m_script.steps.front().second);
        m_script.steps.pop_front();
    }

private:
    SerialScript& m_script;
};

inline SerialLineFactory ScriptedLineFactory(SerialScript& script)
{
    return [&script](const std::string&) { return std::make_unique<CScriptedLine>(script); };
}
