/*
 * Fills in an entry's missing time, user and host on the caller's thread, then posts it to the job
 * thread, which appends it to the log file. An append that throws loses that entry. The first
 * failure's reason is kept under the mutex that FirstFailure also takes, and only that one is
 * passed to the callback.
 */
#include "records/change_log_writer.h"

#include "platform/user_name.h"
#include "platform/user_places.h"
#include "text/iso_time.h"

#include <chrono>
#include <exception>
#include <utility>

CChangeLogWriter::CChangeLogWriter(CChangeLogFile file, FailureReport onFirstFailure)
    : m_file(std::move(file)),
      m_onFirstFailure(std::move(onFirstFailure)),
      m_strUser(CurrentUserName()),
      m_strHost(CurrentHostName())
{
}

void CChangeLogWriter::Record(ChangeEntry entry)
{
    if (entry.time.empty())
        entry.time = IsoUtcTime(std::chrono::system_clock::now());
    if (entry.user.empty())
        entry.user = m_strUser;
    if (entry.host.empty())
        entry.host = m_strHost;
    // Stamping comes before posting, so the time is when the change was recorded, not when the
    // queue got to it.
    m_thread.Post([this, entry = std::move(entry)] { Write(entry); });
}

std::string CChangeLogWriter::FirstFailure()
{
    const std::lock_guard lock(m_mutex);
    return m_strFirstFailure;
}

void CChangeLogWriter::Write(const ChangeEntry& entry)
{
    try {
        m_file.Append(entry);
    } catch (const std::exception& error) {
        bool first = false;
        {
            const std::lock_guard lock(m_mutex);
            first = m_strFirstFailure.empty();
            if (first)
                m_strFirstFailure = error.what();
        }
        // The callback runs after the lock is let go, so it may call FirstFailure without blocking
        // on the mutex.
        if (first && m_onFirstFailure)
            m_onFirstFailure(error.what());
    }
}
