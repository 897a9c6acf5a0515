#pragma once

#include "records/certificate.h"
#include "records/change_log_writer.h"
#include "records/gui/loop_output.h"
#include "records/report_contents.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CCommInterface;
class CDeviceJobs;
class CDeviceInterface;
class CLoopCheckDialog;
class CParBase;
class IUserSettings;
class QMenu;
class QWidget;

// What the main window keeps of the records: the change log its protocol object writes into
// (a log that cannot be written is told once), the change log, report and loop check it opens,
// and what it last learnt of the device for them.
class CWindowRecords : public QObject {
    Q_OBJECT
public:
    CWindowRecords(QWidget& window, CDeviceJobs& jobs, CCommInterface& comm, IUserSettings& settings);
    // Detaches the log from the protocol object and writes what is queued.
    ~CWindowRecords() override;

    // Where a report goes: a PDF or HTML file the user names, or a printer.
    enum class ReportOutput { File, Printer };
    using DeviceReport = std::function<void(ReportOutput)>;
    // Adds "Change Log…", the file side's report and its print (disabled without fileSet) and
    // the device's (deviceReport; disabled while it is empty) to the window's context menu.
    void AddMenuEntries(QMenu& menu, const CParBase* fileSet, const std::string& fileName,
                        const DeviceReport& deviceReport);
    // Called while the window handles a poll's notification (the worker idle).
    void NoteDevice(const CDeviceInterface& device);
    // The device went away: a running loop check stops.
    void DeviceLost();
    // The output held when the device went away was released now that it answers: an open loop
    // check says so. False when none is open to say it.
    bool TellHeldOutputReleased();
    void OpenLoopCheck();
    // Closing the window: an open loop check ends and releases the output first. True when the
    // window must wait for that: it is closed again once the release is through.
    bool DeferCloseForLoopCheck();
    // The report of a set just uploaded from the device.
    void DeviceReportOf(const CParBase& uploaded, ReportOutput output);

    // The loop check open now, or null.
    CLoopCheckDialog* LoopCheck() const;

private:
    void WriteReport(const CParBase& set, const ReportSource& source, ReportOutput output);

    QWidget& m_window;
    CDeviceJobs& m_jobs;
    CCommInterface& m_comm;
    IUserSettings& m_settings;
    std::shared_ptr<CChangeLogWriter> m_pLog;
    CLoopOutputWorker m_output;
    LoopCertificate m_known;  // model, version, port
    std::array<std::optional<LoopRange>, 2> m_ranges;
    std::array<std::string, 2> m_inputs;  // each channel's input range as read
    QPointer<CLoopCheckDialog> m_pLoopCheck;
};
