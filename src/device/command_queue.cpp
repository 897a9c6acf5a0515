/*
 * Post pushes under the mutex and wakes one waiter after unlocking. Take waits on a predicate, so
 * a spurious wake-up returns nothing, and removes codes first in, first out.
 */
#include "device/command_queue.h"

void CCommandQueue::Post(int code)
{
    {
        std::lock_guard lock(m_mutex);
        m_codes.push_back(code);
    }
    m_posted.notify_one();
}

int CCommandQueue::Take()
{
    std::unique_lock lock(m_mutex);
    m_posted.wait(lock, [this] { return !m_codes.empty(); });
    const int code = m_codes.front();
    m_codes.pop_front();
    return code;
}
