#pragma once

#include "device/observer.h"
#include "monitor/trend_recorder.h"

#include <QWidget>

class CGraph;
class CParBase;
class QComboBox;
class QLabel;
class QPushButton;

// The trend graph page (dialog 140): records channel 1's input or output value of the
// connected device over time. The host feeds it every refreshed device parameter set; Close
// notifies the observers, and the host then takes the page away.
class CGraphPage : public QWidget, public CObservable {
    Q_OBJECT
public:
    static constexpr int kDialogId = 140;
    static constexpr int kGraphId = 1038;
    static constexpr int kSignalLabelId = 1077;
    static constexpr int kSignalListId = 1076;
    static constexpr int kStartId = 1039;
    static constexpr int kStopId = 1040;
    static constexpr int kCloseId = 1041;
    static constexpr int kSaveCsvId = 1101;
    static constexpr int kSaveImageId = 1102;

    explicit CGraphPage(QWidget* parent = nullptr);

    // After each live-value refresh: keeps the signal list while idle, takes one sample while
    // recording. The set is only read.
    void UpdateFromDevice(const CParBase& set);

    bool IsRunning() const { return m_recorder.Running(); }
    CGraph& Graph() { return *m_pGraph; }

    void OnStart();
    void OnStop();
    void OnClose();
    void OnSaveCsv();
    void OnSaveImage();

private:
    void BuildLayout();
    void RebuildSignalList(int deviceId);
    void TakeSample(const CParBase& set);
    void ShowRunning(bool running);
    void UpdateExportButtons();
    void UpdateGraphName();

    CGraph* m_pGraph;
    QLabel* m_pSignalLabel;
    QComboBox* m_pSignalList;
    QPushButton* m_pStart;
    QPushButton* m_pStop;
    QPushButton* m_pClose;
    QPushButton* m_pSaveCsv;
    QPushButton* m_pSaveImage;
    CTrendRecorder m_recorder;
    int m_nListModel = -1;  // device type the signal list was built for
};
