#include "app/keep_awake.h"

#include "platform/win32_windows.h"

// The execution state belongs to the calling thread: the window's thread sets and clears it.
CKeepAwake::CKeepAwake() = default;

CKeepAwake::~CKeepAwake()
{
    Hold(false);
}

void CKeepAwake::Hold(bool awake)
{
    if (awake == m_bHeld)
        return;
    m_bHeld = SetThreadExecutionState(awake ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED : ES_CONTINUOUS) != 0 && awake;
}
