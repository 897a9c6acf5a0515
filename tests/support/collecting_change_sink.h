#pragma once

#include "device/change_sink.h"

#include <mutex>
#include <utility>
#include <vector>

// Keeps what is recorded, from any thread, for tests that look at the entries themselves.
class CCollectingSink : public IChangeSink {
public:
    void Record(ChangeEntry entry) override
    {
        const std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
    }
    std::vector<ChangeEntry> Entries()
    {
        const std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    std::mutex m_mutex;
    std::vector<ChangeEntry> m_entries;
};
