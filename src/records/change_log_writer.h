#pragma once

#include "device/change_sink.h"
#include "platform/job_thread.h"
#include "records/change_log.h"

#include <functional>
#include <mutex>
#include <string>

// Stamps each entry (time, user, host) when it is recorded and appends it to the log file on a
// thread of its own. A log that cannot be written loses its entries but never stops the work:
// the first failure is reported once (on the writer's thread; null: not at all), later ones are not.
class CChangeLogWriter : public IChangeSink {
public:
    using FailureReport = std::function<void(const std::string& reason)>;

    CChangeLogWriter(CChangeLogFile file, FailureReport onFirstFailure);

    void Record(ChangeEntry entry) override;
    // Returns once every entry recorded so far has been written (or has failed).
    void Flush() { m_thread.Flush(); }
    // Why the first entry that could not be written was lost; empty while all went well.
    std::string FirstFailure();

private:
    void Write(const ChangeEntry& entry);

    CChangeLogFile m_file;
    FailureReport m_onFirstFailure;
    std::string m_strUser;
    std::string m_strHost;
    std::mutex m_mutex;  // guards m_strFirstFailure
    std::string m_strFirstFailure;
    CJobThread m_thread;  // last: ends, writing what is queued, before the rest goes
};
