#include "maintenance/calib_sequence.h"

CCalibSequence::View CCalibSequence::Update(bool inMode, bool enabled, bool valuesRead)
{
    View view;
    view.busy = inMode && enabled;
    view.idle = enabled && !inMode;
    // Becoming idle, or the device leaving the mode after Set or Cancel, ends the sequence.
    if (view.idle && (!m_bIdleSeen || m_bFinishing))
        m_bStale = m_bStarted = m_bFinishing = false;
    m_bIdleSeen = view.idle;
    if (m_bFinishing)
        view.busy = false;
    // A poll that may have started before the capture shows the old values: wait one more.
    view.fresh = valuesRead && !m_bStale;
    m_bStale = false;
    return view;
}
