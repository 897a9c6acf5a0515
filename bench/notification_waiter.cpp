/*
 * Counts observer notifications under a mutex and wakes waiters, who block until the count reaches
 * their target or the bound passes.
 */
#include "notification_waiter.h"

void CNotificationWaiter::Update(CObservable*)
{
    {
        std::lock_guard lock(m_mutex);
        ++m_nCount;
    }
    m_changed.notify_all();
}

int CNotificationWaiter::Count()
{
    std::lock_guard lock(m_mutex);
    return m_nCount;
}

bool CNotificationWaiter::WaitFor(int count, std::chrono::milliseconds bound)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, bound, [&] { return m_nCount >= count; });
}
