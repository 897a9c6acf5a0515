#include "views/device_jobs.h"

#include "device/comm_interface.h"

#include <QApplication>

CDeviceJobs::CDeviceJobs(CCommInterface& comm, QObject* parent)
    : QObject(parent), m_comm(comm), m_pThread(std::make_unique<CDeviceJobThread>(comm))
{
}

CDeviceJobs::~CDeviceJobs()
{
    // The worker ends first, so no ending is posted to this object while it goes away.
    m_pThread.reset();
    if (m_nPending > 0)
        QApplication::restoreOverrideCursor();
}

bool CDeviceJobs::PortOpen() const
{
    return m_comm.m_bPortOpen;
}

std::unique_lock<std::recursive_mutex> CDeviceJobs::TryLock()
{
    return std::unique_lock(m_comm.m_lock, std::try_to_lock);
}

void CDeviceJobs::Run(QObject* receiver, Exchange exchange, Done done)
{
    if (m_nPending++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QPointer<QObject> guard(receiver);
    auto error = std::make_shared<std::exception_ptr>();
    m_pThread->Post(
        [exchange = std::move(exchange), error](CCommInterface& comm) {
            try {
                exchange(comm);
            } catch (...) {
                *error = std::current_exception();
            }
        },
        // Once the protocol lock is free: the ending may look at the device's set at once.
        [this, guard, done = std::move(done), error] {
            QMetaObject::invokeMethod(
                this, [this, guard, done, error] { Finish(guard, done, *error); }, Qt::QueuedConnection);
        });
}

void CDeviceJobs::Finish(const QPointer<QObject>& receiver, const Done& done, std::exception_ptr error)
{
    if (receiver && done)
        done(error);
    if (--m_nPending == 0) {
        QApplication::restoreOverrideCursor();
        emit idle();
    }
}
