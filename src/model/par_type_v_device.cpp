#include "model/par_type_v.h"

// The device read and write sequences; the exchanges themselves are still to come.

void CParTypeV::WriteItemToDevice(CCommInterface&, int, bool) {}

void CParTypeV::ReadItemFromDevice(CCommInterface&, int) {}

void CParTypeV::WriteToDevice(CCommInterface&, int) {}

void CParTypeV::ReadFromDevice(CCommInterface&, int) {}

void CParTypeV::SetOperatingMode(CCommInterface&, int) {}

int CParTypeV::GetProgress() const
{
    return m_nProgressTotal > 0 ? m_nProgressDone * 100 / m_nProgressTotal : 0;
}

void CParTypeV::ResetProgress()
{
    m_nProgressDone = 0;
}
