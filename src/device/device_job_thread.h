#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

class CCommInterface;

// Runs the exchanges a window asks for (a button's command, a check before opening a view, a
// connect or close) one after the other on a thread of its own, each under the protocol lock,
// so that a silent or slow device keeps the worker waiting, never the user.
class CDeviceJobThread {
public:
    using Job = std::function<void(CCommInterface&)>;

    explicit CDeviceJobThread(CCommInterface& comm);
    // Drops the jobs not yet started and waits for the running one.
    ~CDeviceJobThread();
    CDeviceJobThread(const CDeviceJobThread&) = delete;
    CDeviceJobThread& operator=(const CDeviceJobThread&) = delete;

    // then, if given, runs on the worker once job has let the protocol lock go: an ending that
    // tells another thread the job is done, so that it finds the lock free.
    void Post(Job job, std::function<void()> then = {});

private:
    void Run();

    CCommInterface& m_comm;
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::pair<Job, std::function<void()>>> m_jobs;
    bool m_bQuit = false;
    std::thread m_thread;  // last: it starts once everything it uses exists
};
