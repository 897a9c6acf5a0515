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

void CDeviceJobThread::Post(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_posted.notify_one();
}

void CDeviceJobThread::Run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_posted.wait(lock, [this] { return m_bQuit || !m_jobs.empty(); });
            if (m_bQuit)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        auto protocol = m_comm.Lock();
        job(m_comm);
    }
}
