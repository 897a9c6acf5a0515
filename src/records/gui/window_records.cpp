/*
 * Groups the main window's records features. The constructor attaches a change-log writer to the
 * protocol object under its lock; the destructor closes any loop check, detaches the writer and
 * flushes it. NoteDevice stores the model, version, port and each channel's ranges. OpenLoopCheck
 * hands these to a single modeless loop-check dialog tracked by a QPointer. DeviceLost,
 * TellHeldOutputReleased and DeferCloseForLoopCheck forward the window's events to that dialog.
 * The menu entries send reports through WriteReport to a file or a printer.
 */
#include "records/gui/window_records.h"

#include "device/comm_interface.h"
#include "device/device_interface.h"
#include "device/device_items.h"
#include "model/device_info_ids.h"
#include "platform/user_settings.h"
#include "records/gui/change_log_dialog.h"
#include "records/gui/loop_check_dialog.h"
#include "records/gui/report_saving.h"
#include "records/report_contents.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "views/device_jobs.h"
#include "views/message_box.h"
#include "views/qt_text.h"

#include <QMenu>
#include <QMetaObject>

#include <fmt/format.h>


namespace {

constexpr const char* kSection = "Records";
constexpr const char* kTechnicianEntry = "Technician";

QString Text(const char* key)
{
    return ToQString(g_pResourceDatabase->GetText(key));
}

}  // namespace

CWindowRecords::CWindowRecords(QWidget& window, CDeviceJobs& jobs, CCommInterface& comm, IUserSettings& settings)
    : m_window(window), m_jobs(jobs), m_comm(comm), m_settings(settings), m_output(jobs)
{
    // The failure callback does not show the box itself: it queues a call on this object, and the
    // warning appears from the event loop.
    m_pLog = std::make_shared<CChangeLogWriter>(CChangeLogFile(ChangeLogPath()), [this](const std::string& reason) {
        const std::string text = FormatInserts(g_pResourceDatabase->GetMessageText("IDS_LOG_WRITE_FAILED"), {reason});
        QMetaObject::invokeMethod(
            this, [this, text] { ShowMessage(&m_window, text, MessageIcon::Warning); }, Qt::QueuedConnection);
    });
    // Setting the sink under the protocol lock keeps it from changing while an exchange holds that
    // lock.
    auto lock = m_comm.Lock();
    m_comm.SetChangeSink(m_pLog);
}

CWindowRecords::~CWindowRecords()
{
    delete m_pLoopCheck;  // releases a held output before the worker goes
    {
        auto lock = m_comm.Lock();
        m_comm.SetChangeSink(nullptr);
    }
    // Flushed after detaching, so nothing new is queued while the pending entries are written.
    m_pLog->Flush();
}

void CWindowRecords::AddMenuEntries(QMenu& menu, const CParBase* fileSet, const std::string& fileName,
                                    const DeviceReport& deviceReport)
{
    connect(menu.addAction(Text("IDS_LOG_MENU")), &QAction::triggered, this, [this] {
        auto* dialog = new CChangeLogDialog(ChangeLogPath(), &m_window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    // Each entry is enabled only when its source exists. A disabled action never triggers, so the
    // file handler can dereference fileSet without a null check.
    const auto addEntry = [&](const char* key, bool enabled, std::function<void()> handler) {
        QAction* action = menu.addAction(Text(key));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, std::move(handler));
    };
    // Two rounds give four entries: the file side's report and the device's, first saved to a
    // file, then printed.
    for (const ReportOutput output : {ReportOutput::File, ReportOutput::Printer}) {
        const bool print = output == ReportOutput::Printer;
        addEntry(print ? "IDS_REPORT_MENU_PRINT_FILE" : "IDS_REPORT_MENU_FILE", fileSet != nullptr,
                 [this, fileSet, fileName, output] { WriteReport(*fileSet, {fileName, "", "", DocumentTime()}, output); });
        addEntry(print ? "IDS_REPORT_MENU_PRINT_DEVICE" : "IDS_REPORT_MENU_DEVICE", static_cast<bool>(deviceReport),
                 [deviceReport, output] { deviceReport(output); });
    }
}

void CWindowRecords::WriteReport(const CParBase& set, const ReportSource& source, ReportOutput output)
{
    if (output == ReportOutput::Printer)
        PrintReportWithDialog(&m_window, set, source);
    else
        SaveReport(&m_window, set, source);
}

CLoopCheckDialog* CWindowRecords::LoopCheck() const
{
    return m_pLoopCheck;
}

void CWindowRecords::NoteDevice(const CDeviceInterface& device)
{
    const CParBase& set = device.Parameters();
    m_known.model = ReportedModelCode(set);
    m_known.version = set.GetValueText(kSoftVersionId);
    m_known.port = m_comm.PortName();  // the connect that led to this poll has ended
    const CCalibInfo& calib = device.m_calib;
    for (std::size_t c = 0; c < m_ranges.size(); ++c) {
        // Only a range read from this device is offered; the user types it otherwise.
        if (calib.m_bOutputValid && calib.m_nModelType == set.DeviceId())
            m_ranges[c] = LoopRange{calib.m_nOutput0[c] / 10000.0, calib.m_nOutput100[c] / 10000.0, calib.m_strOutputUnit[c]};
        else
            m_ranges[c].reset();
        // Input values use the same scale: 0 and 100000 with unit "bar" read "0 … 10 bar". A
        // calibration from another model leaves the text empty.
        m_inputs[c] = calib.m_bInputValid && calib.m_nModelType == set.DeviceId()
            ? fmt::format("{:g} … {:g} {}", calib.m_nInput0[c] / 10000.0, calib.m_nInput100[c] / 10000.0, calib.m_strInputUnit[c])
            : std::string();
    }
}

void CWindowRecords::DeviceLost()
{
    if (m_pLoopCheck)
        m_pLoopCheck->DeviceLost();
}

bool CWindowRecords::TellHeldOutputReleased()
{
    if (!m_pLoopCheck)
        return false;
    m_pLoopCheck->OutputReleasedAfterLoss();
    return true;
}

void CWindowRecords::OpenLoopCheck()
{
    // Only one loop check exists at a time; a second request brings the open one to the front.
    if (m_pLoopCheck) {
        m_pLoopCheck->raise();
        return;
    }
    LoopCertificate known = m_known;
    // The technician is read from settings here, and the certificateSaved handler below writes it
    // back.
    known.technician = m_settings.GetProfileString(kSection, kTechnicianEntry, "");
    m_pLoopCheck = new CLoopCheckDialog(m_output, known, m_ranges, m_inputs, m_settings, &m_window);
    // When the dialog deletes itself on close, the QPointer becomes null, so LoopCheck and the
    // forwarders see no dialog afterwards.
    m_pLoopCheck->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_pLoopCheck, &CLoopCheckDialog::certificateSaved, this, [this](const QString& technician) {
        m_settings.WriteProfileString(kSection, kTechnicianEntry, ToStdString(technician));
    });
    // Modeless: a window blocked by a modal dialog never hears the window system's close button.
    m_pLoopCheck->show();
}

bool CWindowRecords::DeferCloseForLoopCheck()
{
    if (!m_pLoopCheck)
        return false;
    // The window closes once the release is answered; one that went unanswered is told first.
    const bool releasing = m_pLoopCheck->ReleaseBeforeClosing([this](const LoopOutputResult& result) {
        if (!result.accepted)
            ShowMessage(&m_window, OperatingModeNotLeftMessage(OPERATING_MODE_FIXED_IO), MessageIcon::Warning);
        m_window.close();
    });
    // Deleted before the answer arrives; the callback captures only this and the window, not the
    // dialog.
    delete m_pLoopCheck;
    return releasing;
}

void CWindowRecords::DeviceReportOf(const CParBase& uploaded, ReportOutput output)
{
    // A device report has no file name; its port is the one NoteDevice stored last.
    WriteReport(uploaded, {"", m_known.port, DeviceIdentification(uploaded), DocumentTime()}, output);
}
