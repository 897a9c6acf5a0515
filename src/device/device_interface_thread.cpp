/*
 * Runs one worker thread that takes command codes from a queue and carries them out on m_device.
 * Polls and transfers notify observers afterwards, and a transfer's exception is kept in m_pError.
 * Adjustment writes are coalesced by comparing the tick of the newest request with the tick of the
 * last write started. Stop and the destructor post COMMAND_QUIT; Stop waits a bounded time for
 * MarkEnded, while the destructor joins unconditionally.
 */
#include "device/device_interface_thread.h"

#include <stdexcept>

CDeviceInterfaceThread::CDeviceInterfaceThread() : m_thread([this] { Run(); }) {}

CDeviceInterfaceThread::~CDeviceInterfaceThread()
{
    if (!m_thread.joinable())
        return;
    // A transfer that outlasted Stop still uses this object: wait for it rather than free it.
    m_device.StopWaiting();
    // The pause is ended first, so a poll waiting out its retry reaches the quit command quickly.
    PostCommand(COMMAND_QUIT);
    m_thread.join();
}

std::uint32_t CDeviceInterfaceThread::TickCount()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    // Milliseconds of the steady clock, cut to 32 bits, so the value wraps.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

void CDeviceInterfaceThread::PostCommand(int code)
{
    m_commands.Post(code);
}

void CDeviceInterfaceThread::SetAdjustRequest(const CAdjustInfo& request)
{
    std::lock_guard lock(m_requestLock);
    m_adjustRequest = request;
    m_dwRequestTick = TickCount();
}

bool CDeviceInterfaceThread::Stop(std::chrono::milliseconds wait)
{
    if (!m_thread.joinable())
        return true;
    m_device.StopWaiting();
    PostCommand(COMMAND_QUIT);
    std::unique_lock lock(m_endMutex);
    // If the wait runs out, Stop returns false and leaves the thread joinable. The destructor then
    // joins it.
    if (!m_endedSignal.wait_for(lock, wait, [this] { return m_bEnded; }))
        return false;
    lock.unlock();
    m_thread.join();
    return true;
}

void CDeviceInterfaceThread::Run()
{
    {
        std::lock_guard lock(m_requestLock);
        // Equal start ticks let a request stamped in the same millisecond still be written,
        // because the skip needs a strictly later write.
        m_dwRequestTick = m_dwLastWriteTick = TickCount();
    }
    for (;;) {
        const int code = m_commands.Take();
        m_nLastCommand = code;
        // Quit ends the loop before Handle, so commands posted after it are never run.
        if (code == COMMAND_QUIT)
            break;
        Handle(code);
    }
    MarkEnded();
}

void CDeviceInterfaceThread::MarkEnded()
{
    {
        std::lock_guard lock(m_endMutex);
        m_bEnded = true;
    }
    m_endedSignal.notify_all();
}

void CDeviceInterfaceThread::Handle(int code)
{
    switch (code) {
    case COMMAND_POLL:
        try {
            m_device.ReadDevice();
        } catch (...) {
            // A failed poll shows only as the connection state.
        }
        // Observers are told even after a failed poll, so the connection state updates.
        NotifyObservers();
        break;
    case COMMAND_WRITE_ADJUSTMENT:
        WriteAdjustmentIfNewest();
        break;
    case COMMAND_UPLOAD:
    case COMMAND_DOWNLOAD:
        RunOperation(code);
        NotifyObservers();
        break;
    default:
        break;
    }
}

void CDeviceInterfaceThread::WriteAdjustmentIfNewest()
{
    CAdjustInfo request;
    {
        std::lock_guard lock(m_requestLock);
        // Requests already covered by a write that started after them are skipped.
        if (m_dwLastWriteTick > m_dwRequestTick)
            return;
        m_dwLastWriteTick = TickCount();
        request = m_adjustRequest;
    }
    try {
        m_device.WriteAdjustment(request);
    } catch (...) {
        // The next poll shows whether the device still answers.
    }
}

void CDeviceInterfaceThread::RunOperation(int code)
{
    // Cleared before each transfer, so m_pError holds only the latest operation's failure.
    m_pError = nullptr;
    try {
        if (code == COMMAND_UPLOAD) {
            m_device.UploadAll();
        } else {
            if (m_pDownloadSource == nullptr)
                throw std::logic_error("download without a parameter set");
            m_device.DownloadAll(*m_pDownloadSource);
        }
    } catch (...) {
        m_pError = std::current_exception();
    }
}
