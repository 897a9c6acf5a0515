#include "device/device_job_thread.h"

#include "device/comm_interface.h"

#include <utility>

void CDeviceJobThread::Post(Job job, std::function<void()> then)
{
    m_thread.Post([this, job = std::move(job), then = std::move(then)] {
        {
            auto protocol = m_comm.Lock();
            job(m_comm);
        }
        if (then)
            then();
    });
}
