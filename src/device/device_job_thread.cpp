/*
 * Jobs posted from any thread queue under m_mutex in posting order; the worker takes one at a
 * time, runs it while holding the lock from m_comm.Lock(), then calls its follow-up.
 */
#include "device/device_job_thread.h"

#include "device/comm_interface.h"

CDeviceJobThread::CDeviceJobThread(CCommInterface& comm) : m_comm(comm), m_thread([this] { Run(); }) {}

CDeviceJobThread::~CDeviceJobThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
        m_jobs.clear();
    }
    m_posted.notify_one();
    m_thread.join();
}

void CDeviceJobThread::Post(Job job, std::function<void()> then)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.emplace_back(std::move(job), std::move(then));
    }
    m_posted.notify_one();
}

void CDeviceJobThread::Run()
{
    for (;;) {
        std::pair<Job, std::function<void()>> next;
        {
            std::unique_lock lock(m_mutex);
            // Quit is checked before the queue, so jobs still waiting when quit is set are never
            // run.
            m_posted.wait(lock, [this] { return m_bQuit || !m_jobs.empty(); });
            if (m_bQuit)
                return;
            next = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        {
            auto protocol = m_comm.Lock();
            next.first(m_comm);
        }
        if (next.second)
            next.second();
    }
}
