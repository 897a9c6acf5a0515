#include "device/device_job_thread.h"

#include "device/comm_interface.h"

#include <utility>

void CDeviceJobThread::Post(Job job)
{
    m_thread.Post([this, job = std::move(job)] {
        auto protocol = m_comm.Lock();
        job(m_comm);
    });
}
