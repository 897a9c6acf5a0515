#pragma once

#include "device/device_job_thread.h"

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class CCommInterface;

// The window's way to the device for what a user asks of it directly (loop test, calibration,
// the trend graph's check, connect and close): the exchange runs on a worker under the
// protocol lock, and its ending comes back on the UI thread. A wait cursor shows meanwhile.
class CDeviceJobs : public QObject {
    Q_OBJECT

public:
    using Exchange = std::function<void(CCommInterface&)>;
    // Null when the exchange succeeded; runs only while its receiver still exists.
    using Done = std::function<void(std::exception_ptr)>;

    explicit CDeviceJobs(CCommInterface& comm, QObject* parent = nullptr);
    ~CDeviceJobs() override;

    void Run(QObject* receiver, Exchange exchange, Done done = {});
    // Exchanges posted and not yet reported back.
    int Pending() const { return m_nPending; }
    // False once Disconnect or a lost port closed it: exchanges then are not worth posting.
    bool PortOpen() const;
    // The protocol lock if no worker holds it now; a view that reads a worker's set takes it
    // this way and waits for the worker's next pause otherwise.
    std::unique_lock<std::recursive_mutex> TryLock();

signals:
    // After each ending has been handled, when no exchange is left.
    void idle();

private:
    void Finish(const QPointer<QObject>& receiver, const Done& done, std::exception_ptr error);

    CCommInterface& m_comm;
    int m_nPending = 0;
    std::unique_ptr<CDeviceJobThread> m_pThread;
};
