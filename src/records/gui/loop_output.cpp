#include "records/gui/loop_output.h"

#include "device/comm_interface.h"
#include "maintenance/loop_test_commands.h"
#include "records/change_items.h"
#include "text/resource_database.h"

#include <QMetaObject>

#include <exception>
#include <utility>

CLoopOutputWorker::CLoopOutputWorker(CCommInterface& comm) : m_comm(comm) {}

// The jobs still queued run first, while the receiver is still there to drop their callbacks.
CLoopOutputWorker::~CLoopOutputWorker()
{
    m_thread.Flush();
}

void CLoopOutputWorker::Run(std::function<bool()> exchange, Done done)
{
    m_thread.Post([this, exchange = std::move(exchange), done = std::move(done)] {
        LoopOutputResult result;
        try {
            result.accepted = exchange();
        } catch (const std::exception& error) {
            result.error = error.what();
            if (result.error.empty())
                result.error = g_pResourceDatabase->GetMessageText("IDS_MSG_GICOMMAND_NOT_RESPONDING");
        }
        if (done)
            QMetaObject::invokeMethod(&m_receiver, [done, result] { done(result); }, Qt::QueuedConnection);
    });
}

void CLoopOutputWorker::Hold(int channel, int value, Done done)
{
    Run(
        [this, channel, value] {
            if (!m_bFixed)
                m_bFixed = FixOutput(m_comm);
            return m_bFixed && HoldOutput(m_comm, channel, value);
        },
        std::move(done));
}

void CLoopOutputWorker::Release(Done done)
{
    Run(
        [this] {
            m_bFixed = false;
            return ReleaseOutput(m_comm);
        },
        std::move(done));
}

void CLoopOutputWorker::RecordCertificate(const std::string& path, bool passed)
{
    ChangeItem item;
    item.caption = g_pResourceDatabase->GetText("IDS_LOG_CERTIFICATE_ITEM");
    item.newText = path + " (" + g_pResourceDatabase->GetText(passed ? "IDS_LOOPCHECK_PASS" : "IDS_LOOPCHECK_FAIL") + ")";
    item.newStored = passed ? "pass" : "fail";
    Run(
        [this, item] {
            m_comm.RecordedWrite(ChangeKind::Certificate, {item}, [] { return true; });
            return true;
        },
        nullptr);
}
