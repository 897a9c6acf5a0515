/*
 * Posts one command at a time to a device thread and blocks until its notification reaches the
 * attached waiter.
 */
#include "driven_worker.h"

CDrivenWorker::CDrivenWorker(CCommInterface& comm)
{
    m_thread.Attach(&m_waiter);
    m_thread.m_device.m_pComm = &comm;
}

void CDrivenWorker::Post(CDeviceInterfaceThread::Command command)
{
    m_nExpected = m_waiter.Count() + 1;
    m_thread.PostCommand(command);
}

bool CDrivenWorker::WaitDone(std::chrono::milliseconds bound)
{
    return m_waiter.WaitFor(m_nExpected, bound);
}
