#pragma once

#include "records/certificate_log.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class CCommInterface;
class CDeviceJobs;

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
    // Puts the saved certificate into the change log, with its number and both hashes.
    virtual void RecordCertificate(const CertificateFiles& files, bool passed) = 0;
};

// The window's form: the exchanges run on the window's device-job worker under the protocol
// lock, so the event loop never waits on the line and the poll keeps out of their way.
class CLoopOutputWorker : public ILoopOutput {
public:
    explicit CLoopOutputWorker(CDeviceJobs& jobs);

    void Hold(int channel, int value, Done done) override;
    void Release(Done done) override;
    void RecordCertificate(const CertificateFiles& files, bool passed) override;

private:
    void Run(std::function<bool(CCommInterface&)> exchange, Done done);

    CDeviceJobs& m_jobs;
    // Touched by the exchanges only: the I/O was fixed by this check and not released since.
    std::shared_ptr<std::atomic<bool>> m_pFixed = std::make_shared<std::atomic<bool>>(false);
    QObject m_receiver;  // the callbacks' context on the UI thread; they die with it
};
