#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One thread that runs the jobs posted to it, one after the other in posting order. Ending it
// runs what is still queued first. A job must not throw.
class CJobThread {
public:
    CJobThread();
    ~CJobThread();
    CJobThread(const CJobThread&) = delete;
    CJobThread& operator=(const CJobThread&) = delete;

    void Post(std::function<void()> job);
    // Returns once every job posted so far has run.
    void Flush();
    // Forgets the jobs not yet started; the one running goes on.
    void DropPending();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    bool m_bRunning = false;
    bool m_bStopping = false;
    std::thread m_thread;  // last: starts once the rest is ready
};
