#pragma once

#include "platform/job_thread.h"

#include <functional>

class CCommInterface;

// Runs the exchanges a window asks for (a button's command, a check before opening a view, a
// connect or close) one after the other on a thread of its own, each under the protocol lock,
// so that a silent or slow device keeps the worker waiting, never the user.
class CDeviceJobThread {
public:
    using Job = std::function<void(CCommInterface&)>;

    explicit CDeviceJobThread(CCommInterface& comm) : m_comm(comm) {}
    // Drops the jobs not yet started and waits for the running one.
    ~CDeviceJobThread() { m_thread.DropPending(); }
    CDeviceJobThread(const CDeviceJobThread&) = delete;
    CDeviceJobThread& operator=(const CDeviceJobThread&) = delete;

    // then, if given, runs on the worker once job has let the protocol lock go: an ending that
    // tells another thread the job is done, so that it finds the lock free.
    void Post(Job job, std::function<void()> then = {});

private:
    CCommInterface& m_comm;
    CJobThread m_thread;  // last: it ends before what its jobs use
};
