#include "device/observer.h"

#include <algorithm>

// Attach does not check for duplicates; Detach removes every copy of the pointer.
void CObservable::Attach(CObserver* observer)
{
    std::lock_guard lock(m_mutex);
    m_observers.push_back(observer);
}

void CObservable::Detach(CObserver* observer)
{
    std::lock_guard lock(m_mutex);
    std::erase(m_observers, observer);
}

// Reads the list without locking; its only caller already holds m_mutex.
bool CObservable::IsAttached(const CObserver* observer) const
{
    return std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end();
}

void CObservable::NotifyObservers()
{
    std::lock_guard lock(m_mutex);
    // A copy, because an observer may change the list from inside Update.
    const std::vector<CObserver*> observers = m_observers;
    for (CObserver* observer : observers)
        if (IsAttached(observer))
            observer->Update(this);
}
