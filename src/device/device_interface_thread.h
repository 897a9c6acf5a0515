#pragma once

#include "device/adjust_info.h"
#include "device/command_queue.h"
#include "device/device_interface.h"
#include "device/observer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

class CParBase;

// A worker that owns one device interface, runs the commands posted to it one after the
// other on its own thread, and tells its observers when a poll, upload or download is done.
class CDeviceInterfaceThread : public CObservable {
public:
    enum Command {
        COMMAND_QUIT = 0,
        COMMAND_POLL = 1,
        COMMAND_WRITE_ADJUSTMENT = 2,
        COMMAND_UPLOAD = 3,
        COMMAND_DOWNLOAD = 4,
    };
    static constexpr std::chrono::milliseconds kStopWait{3000};

    // Starts the worker at once; it waits for the first command.
    CDeviceInterfaceThread();
    // Stops the worker; a command still running is waited for, never cut off.
    ~CDeviceInterfaceThread() override;
    CDeviceInterfaceThread(const CDeviceInterfaceThread&) = delete;
    CDeviceInterfaceThread& operator=(const CDeviceInterfaceThread&) = delete;

    void PostCommand(int code);
    // The newest fine-adjustment values for command 2, stamped with the current tick.
    void SetAdjustRequest(const CAdjustInfo& request);
    // Posts quit and waits up to wait for the worker to end. False when it still runs (a long
    // transfer): the object must then stay alive; destroying it waits for the end.
    bool Stop(std::chrono::milliseconds wait = kStopWait);

    // Milliseconds of a steady clock, wrapping like the platform tick counter.
    static std::uint32_t TickCount();

    // Results; read them while handling this thread's notification.
    int LastCommand() const { return m_nLastCommand; }
    // The failure of the last upload or download, if it failed.
    std::exception_ptr Error() const { return m_pError; }

    CDeviceInterface m_device;
    const CParBase* m_pDownloadSource = nullptr;  // not owned; set before posting command 4

private:
    void Run();
    void Handle(int code);
    void WriteAdjustmentIfNewest();
    void RunOperation(int code);
    void MarkEnded();

    std::atomic<int> m_nLastCommand{-1};
    std::exception_ptr m_pError;

    std::mutex m_requestLock;  // never held while waiting for the protocol lock
    CAdjustInfo m_adjustRequest;
    std::uint32_t m_dwRequestTick = 0;
    std::uint32_t m_dwLastWriteTick = 0;

    CCommandQueue m_commands;
    std::mutex m_endMutex;
    std::condition_variable m_endedSignal;
    bool m_bEnded = false;
    std::thread m_thread;  // last: it starts once everything it uses exists
};
