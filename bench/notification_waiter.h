#pragma once

#include "device/observer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// Counts a worker's notifications so the driving thread can wait for the next one.
class CNotificationWaiter : public CObserver {
public:
    void Update(CObservable* source) override;
    int Count();
    // False when count was not reached within bound.
    bool WaitFor(int count, std::chrono::milliseconds bound);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nCount = 0;
};
