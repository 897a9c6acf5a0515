#pragma once

#include "platform/job_thread.h"

#include <QObject>

#include <functional>
#include <string>

class CCommInterface;

// What an exchange of the loop check came to: the device took it, refused it, or the line failed.
struct LoopOutputResult {
    bool accepted = false;
    std::string error;  // the failure's message; empty when the device answered
};

// The loop check's way to the device output. Each call returns at once; the exchange runs
// elsewhere and done is called back on the UI thread afterwards.
class ILoopOutput {
public:
    using Done = std::function<void(const LoopOutputResult&)>;

    virtual ~ILoopOutput() = default;
    // Fixes the I/O (the loop test's mode) unless done already, and holds channel (0, 1) at
    // value, percent × 10000.
    virtual void Hold(int channel, int value, Done done) = 0;
    // Back to normal operation; done may be empty.
    virtual void Release(Done done) = 0;
    // Puts the saved certificate into the change log.
    virtual void RecordCertificate(const std::string& path, bool passed) = 0;
};

// The window's form: the exchanges run on a thread of their own under the protocol lock, so the
// event loop never waits on the line; results come back queued to the UI thread.
class CLoopOutputWorker : public ILoopOutput {
public:
    explicit CLoopOutputWorker(CCommInterface& comm);
    ~CLoopOutputWorker() override;

    void Hold(int channel, int value, Done done) override;
    void Release(Done done) override;
    void RecordCertificate(const std::string& path, bool passed) override;

private:
    void Run(std::function<bool()> exchange, Done done);

    CCommInterface& m_comm;
    bool m_bFixed = false;  // the worker's own: the I/O was fixed by this check and not released since
    QObject m_receiver;  // the callbacks' context on the UI thread; they die with it
    CJobThread m_thread;
};
