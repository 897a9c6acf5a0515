#pragma once

#include <memory>

class QDBusUnixFileDescriptor;

// Keeps the computer from sleeping while a conditioner is connected: on Windows through the
// thread's execution state; elsewhere a logind sleep and idle inhibitor held as long as the
// lock's file descriptor stays open, and without logind nothing.
class CKeepAwake {
public:
    CKeepAwake();
    ~CKeepAwake();
    CKeepAwake(const CKeepAwake&) = delete;
    CKeepAwake& operator=(const CKeepAwake&) = delete;

    void Hold(bool awake);
#ifdef _WIN32
    bool IsHeld() const { return m_bHeld; }

private:
    bool m_bHeld = false;
#else
    bool IsHeld() const { return m_pInhibitor != nullptr; }

private:
    std::unique_ptr<QDBusUnixFileDescriptor> m_pInhibitor;
#endif
};
