#pragma once

#include "app/kivra_app.h"
#include "app/observer_dialog.h"
#include "device/comm_interface.h"
#include "device/device_interface_thread.h"
#include "maintenance/held_output.h"
#include "model/par_base.h"
#include "records/gui/window_records.h"
#include "views/device_jobs.h"

#include <QColor>

#include <array>
#include <memory>
#include <vector>

class CKeepAwake;
class CDeviceSummaryPage;
class CInputSettingPage;
class CMessagePage;
class CAdjustInputPage;
class CCalibInputPage;
class CAOTestPage;
class CGraphPage;
class CMeterPanel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSessionManager;
class QTabBar;
class QTimer;
class QToolButton;

// The program's one window: the device side (connection, live values, the device's settings
// and maintenance pages), the button column, and the file side (an offline parameter set).
class CKivraDlg : public CObserverDialog {
    Q_OBJECT
public:
    enum { IDD = 102 };
    enum State { STATE_INITIAL = -1, STATE_OFFLINE = 0, STATE_SEARCHING = 1, STATE_ONLINE = 2, STATE_BUSY = 3 };
    enum DeviceTab { TAB_SUMMARY, TAB_CH1, TAB_CH2, TAB_CALIB, TAB_ADJUST, TAB_LOOP_TEST, kDeviceTabCount };
    static constexpr QColor kConnectedColour{180, 180, 255};
    static constexpr QColor kOfflineColour{255, 255, 180};
    static constexpr QColor kInitializeTextColour{255, 0, 0};

    explicit CKivraDlg(CKivraApp& app, QWidget* parent = nullptr);
    ~CKivraDlg() override;

    int State() const { return m_nState; }
    bool IsConnected() const { return m_bConnected; }
    const CParBase& FileParameters() const { return *m_pFileParameters; }
    CCommInterface& Comm() { return m_comm; }
    CGraphPage* GraphPage() const { return m_pGraphPage; }
    static bool ServiceMode();
    // The file side differs from what it was last opened from, saved to, or made as.
    bool IsFileSideModified() const;

    // Applies the show/enable rules; a state of 0 or more becomes the current state.
    void UpdateControls(int state);
    void ShowPageForSelectedTab();
    void RefreshFileSide();

protected:
    void OnObserverUpdate(CObservable* source) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
#ifdef _WIN32
    // The About box is in the system menu on Windows, in the context menu elsewhere.
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif
    // The records (change log, reports) and, but on Windows, the About box.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Building the window (kivra_dlg.cpp).
    void BuildWindow();
    QWidget* BuildDeviceSide();
    QWidget* BuildButtonColumn();
    QWidget* BuildFileSide();
    void CreatePages();
    void ConnectHandlers();
    void LoadLanguageFile();
    std::vector<QWidget*> MainControls() const;
    void ShowAboutBox();
    void PaintIndicator();

    // The controller (kivra_controller.cpp).
    void OnConnect();
    void OnSettings();
    void OnEditCheck();
    void OnUpload();
    void OnDownload();
    void OnCompare();
    void OnOpenFile();
    void OnSaveFile();
    void OnSelectModel();
    void OnModelCommand(int deviceId);
    void OnFileTabChanged(int index);
    void OnTrendGraph();
    void OnLanguage();
    void OnTimer();
    void SetConnection(bool connect);
    void UpdateConnectCaption();
    void StartOperationThread();
    void EndOperation();
    void RebuildFileTabs(bool fiveTabs);
    // Thermocouple and RTD models have no linearisation tables.
    static bool HasFiveFileTabs(int deviceId);
    void OnPollFinished();
    void OnDeviceRead();
    void OnListWrote();
    // The owed release of an output held when the device was lost, now that it answers again.
    void ReleaseHeldOutput();
    void OnOperationFinished();
    void OnGraphClosed();
    // Uploads the device's settings into a report rather than the file side.
    void OnDeviceReport(CWindowRecords::ReportOutput output);
    // What a finished upload is for: the file side, the compare dialog or the device's report.
    enum class UploadPurpose { FileSide, Compare, Report };
    void StartUpload(UploadPurpose purpose);
    void UncheckEditing();
    void SetStatusText(const char* messageKey);
    // Closes the port without waiting for an exchange in progress: it gives up within moments.
    void ClosePort();
    void StopWorkers();
    // Closing while a transfer runs: asks, then stops it at its next command and closes when
    // it has ended. False when the window may close now.
    bool DeferCloseForTransfer();
    // Closing while the device's output is held or a calibration runs (as the last poll saw it),
    // or an exchange is under way: waits for it, leaves those modes and says which were not
    // answered, then closes. False when the window may close now.
    bool DeferCloseForDevice();
    void OpenGraphPage();
    void ResetDeviceSideViews();
    bool SameModelOrRefuse(const char* messageKey);

    // The file side's origin, title, guard, recent files and drops (file_side.cpp).
    void SetUpFileSide();
    // The arrow beside Open File (whose context menu is the same list); parent holds Open File.
    QWidget* BuildRecentFilesButton(QWidget* parent);
    // Asks "Save changes to …?" when the file side is modified; false when the user cancels
    // (or the save fails), so the caller leaves everything as it was.
    bool ConfirmFileSideMayBeDropped();
    // Closing: asks unless a language switch ends the run or the user already answered at logout.
    bool FileSideMayClose();
    void OnCommitData(QSessionManager& manager);
    // Loads a configuration file into the file side; a failure is reported and changes nothing.
    bool OpenFileSide(const std::string& path);
    // Save File: the chooser, starting at the file side's own file.
    bool PromptAndSaveFileSide();
    void SaveFileSide(const std::string& path);
    // A new set (model change) or an uploaded one: untitled and unmodified.
    void TakeFileSideAsNew();
    void SetFileSideOrigin(std::string path);
    void UpdateTitle();
    void FillRecentFilesMenu();
    void OnRecentFile(const std::string& path);
    std::string ButtonText(int id) const;

    CKivraApp& m_app;

    // The protocol object outlives the workers that use it (declared first, destroyed last).
    CCommInterface m_comm;
    // What the user asks of the device directly (connect, close, loop test, calibration, the
    // trend graph's check) runs here, never on the UI thread.
    std::unique_ptr<CDeviceJobs> m_pJobs = std::make_unique<CDeviceJobs>(m_comm);
    // What a running download writes: a copy taken when Download was pressed, so later edits of
    // the file side cannot tear it. Outlives the worker that reads it.
    std::unique_ptr<CParBase> m_pDownloadCopy;
    // Created with the window: the adjustment page hands its requests to it.
    std::unique_ptr<CDeviceInterfaceThread> m_pPollThread = std::make_unique<CDeviceInterfaceThread>();
    std::unique_ptr<CDeviceInterfaceThread> m_pOperationThread;
    std::unique_ptr<CParBase> m_pFileParameters;
    std::unique_ptr<CKeepAwake> m_pKeepAwake;
    std::unique_ptr<CWindowRecords> m_pRecords;  // its change log records the writes of m_comm

    int m_nState = STATE_INITIAL;
    bool m_bConnected = false;
    bool m_bFixedIO = false;
    bool m_bWriteBlocked = true;
    UploadPurpose m_uploadPurpose = UploadPurpose::FileSide;
    CWindowRecords::ReportOutput m_reportOutput = CWindowRecords::ReportOutput::File;
    bool m_bPollPending = false;
    bool m_bCloseAfterOperation = false;
    bool m_bPollAwaitsJobs = false;
    // The connected model as of the last poll read, for checks that must not wait for the worker.
    int m_nDeviceModelId = -1;
    CAdjustInfo m_lastAdjust;  // the last poll's copy
    CHeldOutputGuard m_heldOutput;
    std::array<int, 2> m_nDeviceStatus{};  // both channels' status words as the last poll read them
    bool m_bModesLeftForClose = false;
    int m_nFileTab = 0;
    CFileSideOrigin m_fileOrigin;
    bool m_bDropAgreedAtLogout = false;

    // Controls, owned by the window.
    QLabel* m_pIndicator = nullptr;
    QPushButton* m_pConnect = nullptr;
    QPushButton* m_pSettings = nullptr;
    QCheckBox* m_pEditCheck = nullptr;
    QLabel* m_pStatusText = nullptr;
    QProgressBar* m_pProgress = nullptr;
    CMeterPanel* m_pMeterPanel = nullptr;
    QTabBar* m_pDeviceTabs = nullptr;
    QWidget* m_pDevicePageArea = nullptr;
    QWidget* m_pMainArea = nullptr;
    QTabBar* m_pFileTabs = nullptr;
    QLineEdit* m_pModelName = nullptr;
    QMenu* m_pModelMenu = nullptr;
    QTimer* m_pTimer = nullptr;
    QToolButton* m_pRecentButton = nullptr;
    QMenu* m_pRecentMenu = nullptr;
    QTimer* m_pTitleTimer = nullptr;  // coalesces the title's updates after file-side edits

    CDeviceSummaryPage* m_pSummaryPage = nullptr;
    CDeviceSummaryPage* m_pCh1Page = nullptr;
    CDeviceSummaryPage* m_pCh2Page = nullptr;
    CCalibInputPage* m_pCalibPage = nullptr;
    CAdjustInputPage* m_pAdjustPage = nullptr;
    CAOTestPage* m_pLoopTestPage = nullptr;
    CMessagePage* m_pMessagePage = nullptr;
    CInputSettingPage* m_pFileSettingPage = nullptr;
    CGraphPage* m_pGraphPage = nullptr;  // exists only while the trend graph is open
};
