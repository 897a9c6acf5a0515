// The main window's controller: connection, the polling loop, device operations, the file side,
// the trend graph, the timer, the language switch and closing.
#include "app/kivra_app.h"
#include "app/kivra_dlg.h"
#include "app/keep_awake.h"
#include "app/main_window_ids.h"
#include "app/unreadable_notice.h"
#include "device/default_port.h"
#include "device/reply_text.h"
#include "maintenance/gui/adjust_input_page.h"
#include "maintenance/gui/ao_test_page.h"
#include "maintenance/gui/calib_input_page.h"
#include "maintenance/leave_modes.h"
#include "maintenance/loop_test_commands.h"
#include "model/device_type.h"
#include "model/status_bits.h"
#include "monitor/gui/graph_page.h"
#include "monitor/gui/meter_panel.h"
#include "platform/language_choice.h"
#include "platform/user_settings.h"
#include "device/change_items.h"
#include "records/gui/window_records.h"
#include "records/report_contents.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "views/com_setting_dialog.h"
#include "views/compare_dialog.h"
#include "views/ctrl_id.h"
#include "views/device_summary_page.h"
#include "views/file_prompt.h"
#include "views/input_setting_page.h"
#include "views/message_box.h"
#include "views/message_page.h"
#include "views/parameter_list_ctrl.h"
#include "views/qt_text.h"
#include "views/wait_cursor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Item 1 of channel 1: 0 while the device runs normally, other values while its output is held.
constexpr int kOperatingModeItem = 1;

// A transfer stopped for closing is not reported, unless the device may have been left in a
// mode: the user must know that before the window goes.
void TellModeNotLeft(QWidget* window, const std::exception_ptr& error)
{
    // Rethrows the captured error only to learn its type. Only CModeNotLeft is shown; any other
    // error, or a null pointer, passes silently.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const CModeNotLeft&) {
        ShowError(window, error);
    } catch (...) {
    }
}

}  // namespace

void CKivraDlg::ConnectHandlers()
{
    // Each button's handler runs inside RunGuarded, so an exception from a handler does not leave
    // the Qt slot unguarded.
    auto onClick = [this](int id, void (CKivraDlg::*handler)()) {
        connect(FindCtrl<QPushButton>(this, id), &QPushButton::clicked, this,
                [this, handler] { RunGuarded(this, [&] { (this->*handler)(); }); });
    };
    onClick(IDC_CONNECT, &CKivraDlg::OnConnect);
    onClick(IDC_SETTINGS, &CKivraDlg::OnSettings);
    onClick(IDC_UPLOAD, &CKivraDlg::OnUpload);
    onClick(IDC_DOWNLOAD, &CKivraDlg::OnDownload);
    onClick(IDC_COMPARE, &CKivraDlg::OnCompare);
    onClick(IDC_OPEN_FILE, &CKivraDlg::OnOpenFile);
    onClick(IDC_SAVE_FILE, &CKivraDlg::OnSaveFile);
    onClick(IDC_SELECT_MODEL, &CKivraDlg::OnSelectModel);
    onClick(IDC_TREND_GRAPH, &CKivraDlg::OnTrendGraph);
    onClick(IDC_LANGUAGE, &CKivraDlg::OnLanguage);
    // toggled, not clicked: an accessibility action ticks the box without a click. The program's
    // own changes of the box block its signals.
    connect(m_pEditCheck, &QCheckBox::toggled, this, [this] { OnEditCheck(); });
    connect(m_pFileTabs, &QTabBar::currentChanged, this, [this](int index) { OnFileTabChanged(index); });
    connect(m_pDeviceTabs, &QTabBar::currentChanged, this, [this] { ShowPageForSelectedTab(); });
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    // A poll result that was set aside because jobs were queued is taken up once the job queue
    // reports idle.
    connect(m_pJobs.get(), &CDeviceJobs::idle, this, [this] {
        if (m_bPollAwaitsJobs)
            RunGuarded(this, [this] { OnPollFinished(); });
    });
    // The loop test page's request opens the loop check in the records window.
    connect(m_pLoopTestPage, &CAOTestPage::loopCheckRequested, this, [this] { m_pRecords->OpenLoopCheck(); });
}

// --- connection -----------------------------------------------------------------------------

void CKivraDlg::SetConnection(bool connect)
{
    // Disconnecting clears the fixed-output flag and the edit box, then queues the close;
    // m_bConnected is set by the caller, not here.
    if (!connect) {
        m_bFixedIO = false;
        UncheckEditing();
        ClosePort();
        return;
    }
    m_bConnected = true;
    CSerialSettings settings;
    settings.LoadFromRegistry(m_app.Settings());
    settings.m_strPortName = StoredOrDefaultPortName(m_app.Settings());
    // Another port chosen while connected: the poll on the old one must not hold the switch.
    m_comm.RequestClose();
    auto note = std::make_shared<std::string>();  // advice on a slow adapter, taken under the lock
    // The connect runs as a queued job. On failure the port is closed before the exception goes
    // on, and the completion then undoes the connected state: flag, edit box, caption, keep-awake
    // hold and indicator, and only then shows the error.
    m_pJobs->Run(
        this,
        [settings, note](CCommInterface& comm) {
            try {
                comm.Connect(settings);
            } catch (...) {
                comm.Close();
                throw;
            }
            *note = comm.Serial().TakeLatencyNote();
        },
        [this, note](std::exception_ptr error) {
            // On success only a non-empty latency note is shown; an empty one means nothing to
            // report.
            if (!error) {
                if (!note->empty())
                    ShowNote(this, *note);
                return;
            }
            m_bConnected = false;
            m_bFixedIO = false;
            UncheckEditing();
            UpdateConnectCaption();
            m_pKeepAwake->Hold(false);
            PaintIndicator();
            ShowError(this, error);
        });
}

// RequestClose comes first so an exchange in progress gives up; the close itself then runs as a
// job behind any queued ones.
void CKivraDlg::ClosePort()
{
    m_comm.RequestClose();
    m_pJobs->Run(this, [](CCommInterface& comm) { comm.Close(); });
}

bool CKivraDlg::HasFiveFileTabs(int deviceId)
{
    // Only the T and R types get three file tabs; every other id, unknown ones included, gets
    // five.
    return deviceId != DEVICE_TYPE_T && deviceId != DEVICE_TYPE_R;
}

void CKivraDlg::OnConnect()
{
    // The flag flips first, and the caption, keep-awake hold and indicator then follow the new
    // state.
    m_bConnected = !m_bConnected;
    SetConnection(m_bConnected);
    UpdateConnectCaption();
    m_pKeepAwake->Hold(m_bConnected);
    PaintIndicator();
}

void CKivraDlg::UpdateConnectCaption()
{
    m_pConnect->setText(ToQString(g_pResourceDatabase->GetText(m_bConnected ? "IDS_CONNECT2" : "IDS_CONNECT1")));
}

void CKivraDlg::OnSettings()
{
    CComSettingDialog dialog(m_app.Settings(), this);
    // An accepted dialog while connected reconnects with the newly stored settings and port. A
    // cancelled dialog, or one accepted while offline, only refreshes the caption, hold and
    // indicator.
    if (dialog.exec() == QDialog::Accepted && m_bConnected)
        SetConnection(true);
    UpdateConnectCaption();
    m_pKeepAwake->Hold(m_bConnected);
    PaintIndicator();
}

void CKivraDlg::OnEditCheck()
{
    // Ticking editing while the device is write-locked or its output is fixed is undone at once.
    if (m_pEditCheck->isChecked() && (m_bWriteBlocked || m_bFixedIO))
        UncheckEditing();
    UpdateControls(-1);
}

void CKivraDlg::UncheckEditing()
{
    // The blocker keeps this untick from firing toggled, so OnEditCheck is not re-entered.
    const QSignalBlocker programmatic(m_pEditCheck);
    m_pEditCheck->setChecked(false);
}

void CKivraDlg::SetStatusText(const char* messageKey)
{
    m_pStatusText->setText(ToQString(g_pResourceDatabase->GetMessageText(messageKey)));
}

// --- notifications --------------------------------------------------------------------------

void CKivraDlg::OnObserverUpdate(CObservable* source)
{
    // Posted by a worker that is gone since (closing, language switch, a finished transfer).
    if (!IsObserving(source))
        return;
    RunGuarded(this, [&] {
        // Dispatches on the source: the poll worker, any parameter list, the current operation
        // worker, or the open graph page. Any other source is ignored.
        if (source == m_pPollThread.get())
            OnPollFinished();
        else if (dynamic_cast<CParameterListCtrl*>(source))
            OnListWrote();
        else if (m_pOperationThread && source == m_pOperationThread.get())
            OnOperationFinished();
        else if (m_pGraphPage && source == m_pGraphPage)
            OnGraphClosed();
    });
}

void CKivraDlg::OnPollFinished()
{
    // While a transfer runs the result is only flagged and no new poll is posted, so the poll
    // worker stays idle until EndOperation resumes it with a full read.
    if (m_nState == STATE_BUSY) {
        m_bPollPending = true;
        return;
    }
    // A list's write may be changing the device's set: this poll is taken once it has ended.
    if (m_pJobs->Pending() > 0) {
        // The flag makes the jobs' idle signal call back into this method once the queue empties.
        m_bPollAwaitsJobs = true;
        return;
    }
    m_bPollAwaitsJobs = false;
    // A poll that ends after the user disconnected counts as offline.
    if (m_bConnected && m_pPollThread->m_device.m_bDeviceRead)
        OnDeviceRead();
    else if (m_bConnected) {
        // The disconnect status and the searching state are set only on the first failed poll;
        // later failures while searching change nothing.
        if (m_nState != STATE_SEARCHING) {
            m_heldOutput.Lost();
            SetStatusText("IDS_MSG_DISCONNECT");
            UpdateControls(STATE_SEARCHING);
        }
    } else if (m_nState != STATE_OFFLINE) {
        SetStatusText("IDS_MSG_OFFLINE");
        UpdateControls(STATE_OFFLINE);
    }
    // Each handled result posts the next poll, so the poll worker has at most one read in flight.
    m_bPollPending = false;
    m_pPollThread->PostCommand(CDeviceInterfaceThread::COMMAND_POLL);
}

void CKivraDlg::OnDeviceRead()
{
    CDeviceInterface& device = m_pPollThread->m_device;
    // The previous lock flags are kept so the controls are refreshed only when a flag changes or
    // editing is unticked.
    const bool wasWriteBlocked = m_bWriteBlocked;
    const bool wasFixedIO = m_bFixedIO;
    if (m_nState != STATE_ONLINE)
        UpdateControls(STATE_ONLINE);

    // The worker is idle until the next poll is posted, so its set may be read now.
    CParBase& parameters = device.Parameters();
    if (m_pGraphPage)
        m_pGraphPage->UpdateFromDevice(parameters);
    m_pMeterPanel->UpdateFromDevice(parameters);
    // The selected device tab is handed to the worker as its focus part for the next poll.
    device.m_nFocusPart = m_pDeviceTabs->currentIndex();
    // The three pages get groups 10, 0 and 1: the ternary turns 10 into 0, and then 0 into 1.
    int group = 10;
    for (CDeviceSummaryPage* page : {m_pSummaryPage, m_pCh1Page, m_pCh2Page}) {
        page->List().SetParameterSet(&parameters);
        page->List().SetGroup(group);
        page->List().Refresh();
        page->List().OpenPendingEditor();
        group = group == 10 ? 0 : 1;
    }
    m_pCalibPage->UpdateFromCalibInfo(device.m_calib);
    m_pAdjustPage->UpdateFromAdjustInfo(device.m_adjust);
    // A copy is kept so OnListWrote can show it again marked as invalid.
    m_lastAdjust = device.m_adjust;
    m_nDeviceModelId = parameters.DeviceId();
    m_pLoopTestPage->UpdateFromParameters(parameters);
    m_pRecords->NoteDevice(device);

    // Both channels' status words are kept; DeferCloseForDevice checks them for held modes when
    // the window closes.
    m_nDeviceStatus = {parameters.GetStatus(0), parameters.GetStatus(1)};
    m_bFixedIO = (parameters.GetStatus(0) & kStatusOutputFixed) != 0;
    m_bWriteBlocked = (parameters.GetStatus(0) & kStatusWriteLock) != 0;
    // The tracker gets the model code with the identification and the fixed-output flag; when it
    // returns true, a release of the held output is queued.
    if (m_heldOutput.Read(ReportedModelCode(parameters) + " " + DeviceIdentification(parameters), m_bFixedIO))
        ReleaseHeldOutput();
    const bool mustUncheck = (m_bWriteBlocked || m_bFixedIO) && m_pEditCheck->isChecked();
    if (mustUncheck)
        UncheckEditing();
    // The controls are refreshed if editing was just unticked or either lock flag changed since
    // the last read.
    if (mustUncheck || wasWriteBlocked != m_bWriteBlocked || wasFixedIO != m_bFixedIO)
        UpdateControls(STATE_ONLINE);
    // The last argument is true only while no graph page is open.
    ShowUnreadableSettings(*m_pStatusText, parameters, !m_pGraphPage);
}

void CKivraDlg::ReleaseHeldOutput()
{
    // The job and its completion share the device's answer through this bool. The release counts
    // only without an error and with the answer true; otherwise the tracker tries again at the
    // next read.
    auto accepted = std::make_shared<bool>(false);
    m_pJobs->Run(
        this, [accepted](CCommInterface& comm) { *accepted = ReleaseOutput(comm); },
        [this, accepted](std::exception_ptr error) {
            const bool released = !error && *accepted;
            m_heldOutput.ReleaseDone(released);
            if (!released)
                return;  // tried again at the next read
            // The note is shown here only when the records window does not take it, i.e.
            // TellHeldOutputReleased returns false.
            if (!m_pRecords->TellHeldOutputReleased())
                ShowNote(this, g_pResourceDatabase->GetMessageText("IDS_MSG_HELD_OUTPUT_RELEASED"));
        });
}

void CKivraDlg::OnListWrote()
{
    // The worker may be polling: it takes the request at its next poll, never mid-read.
    m_pPollThread->m_device.RequestFullRead();
    // A list write makes the adjust info out of date, so the last values are shown again marked
    // invalid until the requested full read replaces them.
    CAdjustInfo stale = m_lastAdjust;
    stale.m_bValid = false;
    m_pAdjustPage->UpdateFromAdjustInfo(stale);
}

void CKivraDlg::OnOperationFinished()
{
    // A close was agreed during the transfer: the worker is ended, only a mode-not-left error is
    // shown, and close() is tried again, now without an operation thread to defer for.
    if (m_bCloseAfterOperation) {
        const std::exception_ptr error = m_pOperationThread->Error();
        EndOperation();
        TellModeNotLeft(this, error);
        close();
        return;
    }
    if (std::exception_ptr error = m_pOperationThread->Error()) {
        ShowError(this, error);
    } else if (m_pOperationThread->LastCommand() == CDeviceInterfaceThread::COMMAND_UPLOAD) {
        const CParBase& uploaded = m_pOperationThread->m_device.Parameters();
        if (m_uploadPurpose == UploadPurpose::Report) {
            m_pRecords->DeviceReportOf(uploaded, m_reportOutput);
        } else if (m_uploadPurpose == UploadPurpose::Compare) {
            CCompareDialog dialog(uploaded, *m_pFileParameters, this);
            dialog.exec();
        } else {
            // Only an upload that replaces the file side changes its tabs.
            m_pFileParameters = uploaded.Clone();
            // The tabs follow the uploaded model before the refresh, and the set is taken as new,
            // as an uploaded set has no file path.
            RebuildFileTabs(HasFiveFileTabs(m_pFileParameters->DeviceId()));
            RefreshFileSide();
            TakeFileSideAsNew();
        }
    }
    EndOperation();
}

void CKivraDlg::EndOperation()
{
    // Observation stops before the worker is destroyed, so a late notification from it fails
    // IsObserving and is dropped.
    StopObserving(*m_pOperationThread);
    m_pOperationThread.reset();
    m_pDownloadCopy.reset();
    UpdateControls(STATE_ONLINE);
    // A poll held back during the transfer is resumed with a full read, since a download may have
    // changed the device's set.
    if (m_bPollPending) {
        m_bPollPending = false;
        m_pPollThread->m_device.RequestFullRead();
        m_pPollThread->PostCommand(CDeviceInterfaceThread::COMMAND_POLL);
    }
}

// --- operations -----------------------------------------------------------------------------

void CKivraDlg::StartOperationThread()
{
    // Each operation gets its own worker, observed to learn when it finishes, and sharing m_comm
    // with the poll worker.
    m_pOperationThread = std::make_unique<CDeviceInterfaceThread>();
    Observe(*m_pOperationThread);
    m_pOperationThread->m_device.m_pComm = &m_comm;
}

bool CKivraDlg::SameModelOrRefuse(const char* messageKey)
{
    // Download and compare need the file side's model to equal the model from the last device
    // read; m_nDeviceModelId changes only in OnDeviceRead.
    if (m_nDeviceModelId == m_pFileParameters->DeviceId())
        return true;
    ShowMessage(this, g_pResourceDatabase->GetMessageText(messageKey), MessageIcon::Error);
    return false;
}

void CKivraDlg::StartUpload(UploadPurpose purpose)
{
    StartOperationThread();
    SetStatusText("IDS_MSG_UPLOAD");
    m_pProgress->setValue(0);
    UpdateControls(STATE_BUSY);
    m_uploadPurpose = purpose;
    m_pOperationThread->PostCommand(CDeviceInterfaceThread::COMMAND_UPLOAD);
}

void CKivraDlg::OnUpload()
{
    if (!ConfirmFileSideMayBeDropped() || m_nState != STATE_ONLINE)  // the device may have gone meanwhile
        return;
    StartUpload(UploadPurpose::FileSide);
}

// The device is read in full for its report; the file side stays as it is.
void CKivraDlg::OnDeviceReport(CWindowRecords::ReportOutput output)
{
    if (m_nState != STATE_ONLINE)
        return;
    m_reportOutput = output;
    StartUpload(UploadPurpose::Report);
}

void CKivraDlg::OnDownload()
{
    if (!SameModelOrRefuse("IDS_MSG_DIF_DEVIE_DOWNLOAD_ERROR"))
        return;
    StartOperationThread();
    SetStatusText("IDS_MSG_DOWNLOAD");
    // The worker downloads from a clone with its progress reset, so later file-side edits do not
    // reach the transfer. The clone lives until EndOperation or StopWorkers.
    m_pDownloadCopy = m_pFileParameters->Clone();
    m_pDownloadCopy->ResetProgress();
    m_pProgress->setValue(0);
    UpdateControls(STATE_BUSY);
    m_pOperationThread->m_pDownloadSource = m_pDownloadCopy.get();
    // Whether the device is read before the download comes from the user settings.
    m_pOperationThread->m_device.SetReadBeforeDownload(ReadsBeforeDownload(m_app.Settings()));
    m_pOperationThread->PostCommand(CDeviceInterfaceThread::COMMAND_DOWNLOAD);
}

void CKivraDlg::OnCompare()
{
    if (!SameModelOrRefuse("IDS_MSG_DIF_DEVIE_COMPARE_ERROR"))
        return;
    StartUpload(UploadPurpose::Compare);
}

// --- file side ------------------------------------------------------------------------------

void CKivraDlg::RebuildFileTabs(bool fiveTabs)
{
    // The blocker stops tab removal and insertion from firing currentChanged, which would
    // overwrite m_nFileTab through OnFileTabChanged and refresh too early.
    const QSignalBlocker quiet(m_pFileTabs);
    while (m_pFileTabs->count() > 0)
        m_pFileTabs->removeTab(0);
    std::vector<const char*> keys{"IDS_SEC1", "IDS_SEC2", "IDS_SEC8"};
    if (fiveTabs) {
        keys.push_back("IDS_SEC3");
        keys.push_back("IDS_SEC9");
    } else if (m_nFileTab >= 3) {
        m_nFileTab = 0;
    }
    for (const char* key : keys)
        m_pFileTabs->addTab(ToQString(g_pResourceDatabase->GetText(key)));
    // Set under the blocker, so no refresh happens here; callers call RefreshFileSide themselves.
    m_pFileTabs->setCurrentIndex(m_nFileTab);
}

void CKivraDlg::OnFileTabChanged(int index)
{
    // Qt reports -1 when the bar has no current tab, and that is not stored.
    if (index < 0)
        return;
    m_nFileTab = index;
    RefreshFileSide();
}

void CKivraDlg::OnOpenFile()
{
    if (!ConfirmFileSideMayBeDropped())
        return;
    std::string path;
    if (PromptOpenFile(ButtonText(IDC_OPEN_FILE), "cfg", g_pResourceDatabase->GetMessageText("IDS_FILTER"), this, path))
        OpenFileSide(path);
}

void CKivraDlg::OnSaveFile()
{
    PromptAndSaveFileSide();
}

void CKivraDlg::OnSelectModel()
{
    m_pModelMenu->clear();
    // The menu is cleared and rebuilt on each opening, so entries do not pile up. It lists ids 0
    // through DEVICE_TYPE_S that have a name and ticks the file side's model.
    for (int id = 0; id <= DEVICE_TYPE_S; ++id) {
        const std::string name = CDeviceType::ModelNameForId(id);
        if (name.empty())
            continue;
        QAction* action = m_pModelMenu->addAction(ToQString(name));
        action->setCheckable(true);
        action->setChecked(id == m_pFileParameters->DeviceId());
        connect(action, &QAction::triggered, this, [this, id] { RunGuarded(this, [&] { OnModelCommand(id); }); });
    }
    auto* select = FindCtrl<QPushButton>(this, IDC_SELECT_MODEL);
    const QPoint topRight = select->mapToGlobal(QPoint(select->width(), 0));
    // The popup's right edge is aligned with the button's right edge.
    m_pModelMenu->popup(topRight - QPoint(m_pModelMenu->sizeHint().width(), 0));
}

void CKivraDlg::OnModelCommand(int deviceId)
{
    // Choosing the current model, or declining to drop the file side, changes nothing. Otherwise
    // the tabs follow the new id before its prototype replaces the set.
    if (deviceId == m_pFileParameters->DeviceId() || !ConfirmFileSideMayBeDropped())
        return;
    RebuildFileTabs(HasFiveFileTabs(deviceId));
    CDeviceType registry;
    m_pFileParameters = registry.PrototypeForId(deviceId)->Clone();
    RefreshFileSide();
    TakeFileSideAsNew();
}

// --- trend graph, timer ---------------------------------------------------------------------

void CKivraDlg::OnTrendGraph()
{
    if (m_pOperationThread || m_pGraphPage)
        return;  // its check exchange would wait for the whole transfer
    // Before any successful device read there is nothing to check, and the graph opens at once.
    if (!m_pPollThread->m_device.m_bDeviceRead) {
        OpenGraphPage();
        return;
    }
    auto mode = std::make_shared<std::string>();
    m_pJobs->Run(
        this,
        [mode](CCommInterface& comm) {
            // The job selects channel 1 and reads its operating-mode item as text.
            comm.SelectChannel(1);
            *mode = comm.ReadItem(kOperatingModeItem);
        },
        [this, mode](std::exception_ptr error) {
            // A failed check puts the exception's text into the status line and leaves the graph
            // closed.
            if (error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    m_pStatusText->setText(ToQString(FormatInserts(
                        g_pResourceDatabase->GetMessageText("IDS_MSG_GRAPH_NOT_CHECKED"), {e.what()})));
                }
                return;
            }
            // The first number scanned from the reply decides. For example, "0" opens the graph,
            // while "2", or a reply with no number, shows the held-output status instead.
            const std::vector<int> numbers = ScanNumbers(*mode, 1);
            if (!numbers.empty() && numbers.front() == 0)
                OpenGraphPage();
            else
                SetStatusText("IDS_MSG_GRAPH_OUTPUT_HELD");  // the output is held constant: no graph
        });
}

void CKivraDlg::OpenGraphPage()
{
    // Checked again because the mode check completes later, and a transfer or another graph may
    // have started in the meantime.
    if (m_pGraphPage || m_pOperationThread)
        return;
    m_pGraphPage = new CGraphPage(this);
    Observe(*m_pGraphPage);
    layout()->addWidget(m_pGraphPage);
    m_pGraphPage->raise();
    UpdateControls(-1);
    m_pGraphPage->show();
}

void CKivraDlg::OnGraphClosed()
{
    // The page is deleted later by the event loop. The pointer is cleared now so the other checks
    // already see no graph.
    StopObserving(*m_pGraphPage);
    m_pGraphPage->hide();
    m_pGraphPage->deleteLater();
    m_pGraphPage = nullptr;
    UpdateControls(-1);
}

void CKivraDlg::OnTimer()
{
    // While connected, the indicator alternates between the open-port text and empty on each tick.
    // Offline it shows the closed-port text steadily. setText is called only when the text
    // differs.
    const QString comOpen = ToQString(g_pResourceDatabase->GetText("IDS_COM_STATE2"));
    const QString indicator = m_bConnected ? (m_pIndicator->text().isEmpty() ? comOpen : QString())
                                           : ToQString(g_pResourceDatabase->GetText("IDS_COM_STATE1"));
    if (indicator != m_pIndicator->text())
        m_pIndicator->setText(indicator);
    // While searching, the status text blinks the same way, and stays hidden while a graph is
    // open.
    if (m_nState == STATE_SEARCHING)
        m_pStatusText->setVisible(!m_pGraphPage && !m_pStatusText->isVisible());
    if (m_nState == STATE_BUSY && m_pOperationThread)
        m_pProgress->setValue(m_pOperationThread->m_device.GetProgress());
    // The fixed-output notice blinks too: it is shown only on ticks where it was hidden, and never
    // while searching or busy.
    const bool showNotice = m_bFixedIO && !m_pMessagePage->isVisible() && m_nState != STATE_SEARCHING &&
                            m_nState != STATE_BUSY;
    m_pMessagePage->setVisible(showNotice);
}

// --- language switch, closing ---------------------------------------------------------------

void CKivraDlg::StopWorkers()
{
    // An exchange in progress gives up at once instead of holding the workers' end.
    m_comm.RequestClose();
    // Destroying a worker joins it, so nothing it uses goes away while it runs.
    if (m_pOperationThread) {
        StopObserving(*m_pOperationThread);
        m_pOperationThread.reset();
        m_pDownloadCopy.reset();
    }
    if (m_pPollThread) {
        StopObserving(*m_pPollThread);
        m_pPollThread.reset();
    }
}

void CKivraDlg::OnLanguage()
{
    StopWorkers();
    m_bConnected = false;  // every run starts with the port closed
    SetConnection(false);
    // The file side's model is stored for the next start. The set, its origin and its tab move
    // into the buffer, and the device side goes back to its first tab.
    m_app.Settings().WriteProfileInt("Settings", "DeviceId", m_pFileParameters->DeviceId());
    CStaticBuffer& buffer = m_app.Buffer();
    buffer.pFileParameters = std::move(m_pFileParameters);
    buffer.fileOrigin = m_fileOrigin;
    buffer.nFileTab = m_nFileTab;
    buffer.nDeviceTab = 0;
    // The next language is applied before the window ends with kRunAgain, so Run opens a fresh
    // window already in that language.
    m_app.ApplyLanguage(NextLanguage(m_app.Language()));
    EndDialog(CKivraApp::kRunAgain);
}

bool CKivraDlg::DeferCloseForTransfer()
{
    if (!m_pOperationThread)
        return false;
    if (m_bCloseAfterOperation)
        return true;  // already stopping; it closes when the transfer has ended
    const char* question = m_pDownloadCopy ? "IDS_MSG_CLOSE_DURING_DOWNLOAD" : "IDS_MSG_CLOSE_DURING_UPLOAD";
    const int answer = ShowMessage(this, g_pResourceDatabase->GetMessageText(question), MessageIcon::Question,
                                   QMessageBox::Yes | QMessageBox::No);
    // Declining keeps both the window and the transfer running.
    if (answer != QMessageBox::Yes)
        return true;
    if (!m_pOperationThread)
        return false;  // it ended while the question was open
    // The close is finished by OnOperationFinished; Interrupt makes the exchange end soon instead
    // of running to completion.
    m_bCloseAfterOperation = true;
    m_pStatusText->setText(ToQString(g_pResourceDatabase->GetMessageText("IDS_MSG_COM_INTERRUPTED")));
    m_comm.Interrupt();
    return true;
}

bool CKivraDlg::DeferCloseForDevice()
{
    // Queued jobs come first: the single-shot connection retries the close once, when the queue
    // next reports idle.
    if (m_pJobs->Pending() > 0) {
        connect(m_pJobs.get(), &CDeviceJobs::idle, this, &QWidget::close, Qt::SingleShotConnection);
        return true;
    }
    // Both channels' status words are combined. If either shows fixed output or a calibration mode
    // while online, the modes are left before the window closes. The flag allows this only once
    // per close, and when offline the close goes ahead.
    constexpr int kHeldModes = kStatusOutputFixed | kStatusInputCalibration | kStatusOutputCalibration;
    const bool held = (m_nDeviceStatus[0] | m_nDeviceStatus[1]) & kHeldModes;
    if (m_bModesLeftForClose || m_nState != STATE_ONLINE || !held)
        return false;
    m_bModesLeftForClose = true;
    auto notLeft = std::make_shared<std::string>();
    m_pJobs->Run(
        this, [status = m_nDeviceStatus, notLeft](CCommInterface& comm) { *notLeft = LeaveHeldModes(comm, status); },
        [this, notLeft](std::exception_ptr) {
            if (!notLeft->empty())
                ShowMessage(this, *notLeft, MessageIcon::Warning);
            close();
        });
    return true;
}

void CKivraDlg::closeEvent(QCloseEvent* event)
{
    // Checks run in order: transfer, loop check, unsaved file side, then device modes. Each
    // deferral ignores the event and a later close() tries again.
    if (DeferCloseForTransfer() || m_pRecords->DeferCloseForLoopCheck()) {
        event->ignore();
        return;
    }
    if (!FileSideMayClose()) {
        m_bCloseAfterOperation = false;  // a stopped transfer's close was cancelled: the window stays
        return event->ignore();
    }
    if (DeferCloseForDevice()) {
        m_bDropAgreedAtLogout = true;  // the close goes on once the device is out of its modes
        return event->ignore();
    }
    // The timer stops and the workers are joined before the model id is saved and the result is
    // settled.
    m_pTimer->stop();
    StopWorkers();
    if (m_pFileParameters)
        m_app.Settings().WriteProfileInt("Settings", "DeviceId", m_pFileParameters->DeviceId());
    // Ending a run also closes the window; only the language switch asks to run again.
    if (result() != CKivraApp::kRunAgain)
        setResult(0);
    event->accept();
}
