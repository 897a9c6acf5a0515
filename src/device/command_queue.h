#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

// Command codes for one worker thread, taken in posting order.
class CCommandQueue {
public:
    void Post(int code);
    // Blocks until a command is there.
    int Take();

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<int> m_codes;
};
