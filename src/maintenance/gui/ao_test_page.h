#pragma once

#include "maintenance/gui/page_controls.h"

#include <QWidget>

#include <string>

class CCommInterface;
class CDeviceJobs;
class CParBase;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The loop test page: fixes the device's I/O and drives each output channel to a chosen
// percentage, or returns the device to normal operation. Buttons hand their commands to the
// window's device jobs; a value accepted by Set goes out at the next poll, and only while the
// device still reports fixed I/O.
class CAOTestPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDialogId = 139;

    CAOTestPage(CDeviceJobs& jobs, QWidget* parent = nullptr);

    // Each poll, with the device's parameter set (a new DC-input set without a device); the
    // set is only read during the call.
    void UpdateFromParameters(const CParBase& parameters);
    // Set: also what Enter in the value field does.
    void OnSet();

private:
    void OnFixed();
    void OnNormal();
    void OnChannel(int channel);
    void WriteMode(const char* mode, bool thenShowValue);
    void WritePending(const CParBase& parameters);
    // Reads the selected channel's present loop test output into the value field.
    void ShowDeviceValue();
    // The channel's present loop test output, as percent text with two decimals.
    static std::string ReadLoopTestValue(CCommInterface& comm, int channel);

    CDeviceJobs& m_jobs;
    QGroupBox* m_pGroup = nullptr;
    QPushButton* m_pFixed = nullptr;
    QPushButton* m_pNormal = nullptr;
    QPushButton* m_pSet = nullptr;
    QLineEdit* m_pValue = nullptr;
    QLabel* m_pUnit = nullptr;
    ChannelRadios m_radios{};
    int m_nOutputChannel = 0;
    bool m_bPending = false;
    int m_nValue = 0;  // percent × 10000
};
