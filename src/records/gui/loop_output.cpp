/*
 * Runs the loop check's output exchanges on the window's device-job worker. Hold, Release and
 * RecordCertificate each wrap their device calls in an exchange, and Run hands it to the jobs
 * object with m_receiver as context. Run then turns the exchange's bool, or a thrown failure, into
 * the LoopOutputResult given to done. Every exchange shares the m_pFixed flag, so the I/O is fixed
 * once across several holds and fixed again after a release.
 */
#include "records/gui/loop_output.h"

#include "device/change_items.h"
#include "device/comm_interface.h"
#include "maintenance/loop_test_commands.h"
#include "text/resource_database.h"
#include "views/device_jobs.h"

#include <exception>
#include <utility>

namespace {

// A standard exception gives its own message; any other exception, or an empty message, falls back
// to the not-responding text.
std::string FailureText(const std::exception_ptr& error)
{
    std::string text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        text = failure.what();
    } catch (...) {
    }
    return text.empty() ? g_pResourceDatabase->GetMessageText("IDS_MSG_GICOMMAND_NOT_RESPONDING") : text;
}

}  // namespace

CLoopOutputWorker::CLoopOutputWorker(CDeviceJobs& jobs) : m_jobs(jobs) {}

void CLoopOutputWorker::Run(std::function<bool(CCommInterface&)> exchange, Done done)
{
    // Carries the exchange's answer to the completion; it stays false when the exchange throws
    // before assigning it.
    auto accepted = std::make_shared<bool>(false);
    m_jobs.Run(
        &m_receiver, [exchange = std::move(exchange), accepted](CCommInterface& comm) { *accepted = exchange(comm); },
        [done = std::move(done), accepted](std::exception_ptr error) {
            if (!done)
                return;
            LoopOutputResult result;
            // A thrown failure is never reported as accepted.
            result.accepted = !error && *accepted;
            if (error)
                result.error = FailureText(error);
            done(result);
        });
}

void CLoopOutputWorker::Hold(int channel, int value, Done done)
{
    Run(
        [fixed = m_pFixed, channel, value](CCommInterface& comm) {
            // Fixing is retried before each hold until it succeeds; after that, holds go straight
            // to HoldOutput.
            if (!*fixed)
                *fixed = FixOutput(comm);
            return *fixed && HoldOutput(comm, channel, value);
        },
        std::move(done));
}

void CLoopOutputWorker::Release(Done done)
{
    Run(
        [fixed = m_pFixed](CCommInterface& comm) {
            *fixed = false;
            return ReleaseOutput(comm);
        },
        std::move(done));
}

void CLoopOutputWorker::RecordCertificate(const CertificateFiles& files, bool passed)
{
    Run(
        [items = CertificateChangeItems(files, passed)](CCommInterface& comm) {
            // The exchange reports true whatever RecordedWrite does, and with done empty, Run's
            // completion returns without building a result.
            comm.RecordedWrite(ChangeKind::Certificate, items, [] { return true; });
            return true;
        },
        nullptr);
}
