/*
 * Runs posted jobs on one worker thread that waits on a condition variable shared by every call. A
 * job runs with the mutex released, and m_bRunning marks it so that Flush waits for its end too.
 */
#include "platform/job_thread.h"

#include <utility>

CJobThread::CJobThread() : m_thread([this] { Run(); }) {}

CJobThread::~CJobThread()
{
    {
        const std::lock_guard lock(m_mutex);
        // Run returns only when stopping and the queue is empty, so the join waits for queued
        // jobs.
        m_bStopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CJobThread::Post(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_changed.notify_all();
}

void CJobThread::Flush()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.empty() && !m_bRunning; });
}

void CJobThread::DropPending()
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.clear();
    }
    m_changed.notify_all();
}

void CJobThread::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_jobs.empty() || m_bStopping; });
        if (m_jobs.empty())
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_bRunning = true;
        lock.unlock();
        job();
        lock.lock();
        m_bRunning = false;
        m_changed.notify_all();
    }
}
