#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace z9sim {

class Link;

// Serves a link on a pseudo-terminal in raw mode: bytes the host writes to the slave reach the
// link, the link's replies go back. Two threads run until destruction.
class PtyServer {
public:
    explicit PtyServer(Link& link);  // throws std::system_error when no pseudo-terminal is had
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    const std::string& SlavePath() const { return m_strSlavePath; }

private:
    void ForwardToLink();
    void ForwardToHost();
    bool WaitFor(short events) const;  // poll the master for a short slice

    Link& m_link;
    int m_nMaster = -1;
    int m_nSlaveKeeper = -1;  // keeps the slave side open so the master never sees a hang-up
    std::string m_strSlavePath;
    std::atomic<bool> m_bStop{false};
    std::thread m_toLink;
    std::thread m_toHost;
};

}  // namespace z9sim
