#pragma once

#include <memory>

class QDBusUnixFileDescriptor;

// Keeps the computer from sleeping while a conditioner is connected: a logind sleep and idle
// inhibitor held as long as the lock's file descriptor stays open. Without logind, nothing.
class CKeepAwake {
public:
    CKeepAwake();
    ~CKeepAwake();
    CKeepAwake(const CKeepAwake&) = delete;
    CKeepAwake& operator=(const CKeepAwake&) = delete;

    void Hold(bool awake);
    bool IsHeld() const { return m_pInhibitor != nullptr; }

private:
    std::unique_ptr<QDBusUnixFileDescriptor> m_pInhibitor;
};
