#pragma once

#include <string>

// A device's output held by the loop test or the loop check when the device was lost: a release
// is owed, and sent as soon as the device answers again, but only to the same device still
// reporting the held output (another device, or one released meanwhile, is left alone).
class CHeldOutputGuard {
public:
    // A poll read the device: who it is (model and identification) and whether its output is
    // held. True when the owed release must be sent now; ReleaseDone follows.
    bool Read(const std::string& device, bool held);
    // The device stopped answering (or its port was closed under it).
    void Lost();
    // The owed release went out; accepted when the device took it, else it is tried at the next read.
    void ReleaseDone(bool accepted);
    bool Owed() const { return m_bOwed; }

private:
    std::string m_strDevice;
    bool m_bHeld = false;     // as the last read found it
    bool m_bOwed = false;
    bool m_bSending = false;  // a release is on its way
};
