/*
 * Checks the observer contract of CObservable and CObserver through its calls. The tests cover a
 * notify with no observers, calls in attach order with the source passed along, and a detach that
 * takes effect at once. They also check that an update may detach and attach others without
 * breaking the running notification. The last test attaches and detaches from the test thread
 * while a worker notifies without pause. It requires that no update arrives once Detach has
 * returned.
 */
#include "device/observer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Writes its name into a shared log on every update.
class LoggingObserver : public CObserver {
public:
    // The log is held by reference, so several observers append to one shared vector and the test
    // sees the order of calls across all of them.
    LoggingObserver(std::vector<std::pair<char, CObservable*>>& log, char name) : m_log(log), m_name(name) {}
    void Update(CObservable* source) override
    {
        m_log.emplace_back(m_name, source);
        // The hook is empty by default; a test sets it to act on the source from inside a
        // notification.
        if (m_onUpdate)
            m_onUpdate();
    }

    // Runs after the log entry is written, so the log records this observer's call before the hook
    // changes the source's observer set.
    std::function<void()> m_onUpdate;

private:
    std::vector<std::pair<char, CObservable*>>& m_log;
    char m_name;
};

// An empty subclass, because the tests only need a concrete observable.
class Source : public CObservable {};

TEST(ObserverTest, WithoutObserversNothingHappens)
{
    Source source;
    // Passes as long as notifying an empty observer set neither crashes nor throws.
    source.NotifyObservers();
}

TEST(ObserverTest, ObserversAreCalledInAttachOrderWithTheSource)
{
    std::vector<std::pair<char, CObservable*>> log;
    LoggingObserver a(log, 'a'), b(log, 'b');
    Source source;
    // b is attached first, so the expected log starts with b even though a was declared first.
    source.Attach(&b);
    source.Attach(&a);
    source.NotifyObservers();
    // Each entry pairs the observer's name with the source pointer that Update received, so this
    // checks both the order and the argument.
    EXPECT_EQ(log, (std::vector<std::pair<char, CObservable*>>{{'b', &source}, {'a', &source}}));
}

TEST(ObserverTest, ADetachedObserverIsNotCalled)
{
    std::vector<std::pair<char, CObservable*>> log;
    LoggingObserver a(log, 'a'), b(log, 'b');
    Source source;
    source.Attach(&a);
    source.Attach(&b);
    // Detaching a, the first attached, checks that the observer after it keeps its turn.
    source.Detach(&a);
    source.NotifyObservers();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].first, 'b');
}

TEST(ObserverTest, AnUpdateMayDetachOthersAndAttachNewOnes)
{
    std::vector<std::pair<char, CObservable*>> log;
    LoggingObserver a(log, 'a'), b(log, 'b'), c(log, 'c');
    Source source;
    // Runs inside a's update, while the source is still walking its observers.
    a.m_onUpdate = [&] {
        source.Detach(&b);
        source.Attach(&c);
    };
    source.Attach(&a);
    source.Attach(&b);
    source.NotifyObservers();
    ASSERT_EQ(log.size(), 1u);  // b was detached before its turn; c joins from the next notification
    log.clear();
    source.NotifyObservers();
    // On the second notify a runs again and c now follows it; b stays gone.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].first, 'c');
}

// Counts updates from a worker thread and lets the test wait for them.
class CountingObserver : public CObserver {
public:
    void Update(CObservable*) override
    {
        // Reads the atomic flag without the mutex, because the test thread clears it right after
        // Detach while the worker may still be inside NotifyObservers.
        EXPECT_TRUE(m_bAttached.load()) << "called after Detach returned";
        std::lock_guard lock(m_mutex);
        ++m_nCount;
        // Wakes WaitFor, whose predicate rechecks the count under the same mutex.
        m_changed.notify_all();
    }
    bool WaitFor(int count)
    {
        std::unique_lock lock(m_mutex);
        // Returns false after ten seconds without the count being reached, which the caller turns
        // into a failure instead of hanging.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_nCount >= count; });
    }

    // The test sets this just before Attach and clears it just after Detach.
    std::atomic<bool> m_bAttached{false};

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nCount = 0;
};

TEST(ObserverTest, AttachAndDetachWhileAWorkerNotifies)
{
    Source source;
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        // Notifies in a tight loop, so attach and detach on the test thread overlap notifications
        // in progress.
        while (!stop)
            source.NotifyObservers();
    });
    for (int round = 0; round < 50; ++round) {
        // Each round builds a new observer on the stack. An update arriving after the round ends
        // would reach a destroyed object, so Detach must wait out any notification already
        // running.
        CountingObserver observer;
        observer.m_bAttached = true;
        source.Attach(&observer);
        // Two updates show that the worker reaches the new observer by itself, before the detach
        // is tried.
        EXPECT_TRUE(observer.WaitFor(2));
        source.Detach(&observer);
        observer.m_bAttached = false;  // from here on an update would be a fault
    }
    // Stops the worker before the source goes out of scope, which the join then waits for.
    stop = true;
    worker.join();
}

}  // namespace
