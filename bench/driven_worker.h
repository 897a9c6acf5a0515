#pragma once

#include "device/device_interface_thread.h"
#include "notification_waiter.h"

#include <chrono>

class CCommInterface;

// A device worker driven as the main window drives it: one notifying command at a time.
class CDrivenWorker {
public:
    explicit CDrivenWorker(CCommInterface& comm);

    void Post(CDeviceInterfaceThread::Command command);
    // Waits for the notification of the command posted last; false when none came within bound.
    bool WaitDone(std::chrono::milliseconds bound);

    CDeviceInterfaceThread& Thread() { return m_thread; }
    CDeviceInterface& Device() { return m_thread.m_device; }

private:
    CNotificationWaiter m_waiter;
    int m_nExpected = 0;
    CDeviceInterfaceThread m_thread;  // after the waiter, which it notifies until it ends
};
