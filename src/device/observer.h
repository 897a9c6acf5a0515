#pragma once

#include <mutex>
#include <vector>

class CObservable;

class CObserver {
public:
    virtual ~CObserver() = default;
    // Runs on the notifying thread; must not wait for a thread that attaches or
    // detaches observers of the same observable.
    virtual void Update(CObservable* source) = 0;
};

// Tells its observers, in attach order, that it changed. Attaching and detaching are
// safe while another thread notifies: once Detach returns, the observer is not called.
class CObservable {
public:
    CObservable() = default;
    virtual ~CObservable() = default;
    CObservable(const CObservable&) = delete;
    CObservable& operator=(const CObservable&) = delete;

    void Attach(CObserver* observer);
    void Detach(CObserver* observer);
    void NotifyObservers();

private:
    bool IsAttached(const CObserver* observer) const;

    std::recursive_mutex m_mutex;  // re-entrant so Update may attach or detach
    std::vector<CObserver*> m_observers;
};
