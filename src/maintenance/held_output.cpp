/*
 * Tracks a release owed for a held output: Lost owes one if held, Read requests it once when the
 * same device still reports held, and ReleaseDone clears it when accepted.
 */
#include "maintenance/held_output.h"

bool CHeldOutputGuard::Read(const std::string& device, bool held)
{
    if (m_bSending)
        return false;
    const bool release = m_bOwed && held && device == m_strDevice;
    m_bOwed = release;
    m_bSending = release;
    if (!release) {
        m_strDevice = device;
        m_bHeld = held;
    }
    return release;
}

void CHeldOutputGuard::Lost()
{
    m_bOwed = m_bOwed || m_bHeld;
}

void CHeldOutputGuard::ReleaseDone(bool accepted)
{
    m_bSending = false;
    if (accepted)
        m_bOwed = m_bHeld = false;
}
