#pragma once

#include "device/com_port_list.h"
#include "device/serial_settings.h"

#include <QDialog>

class IUserSettings;
class QComboBox;

// Picks the serial port: the ports present now, then the simulated conditioners. OK stores the
// choice in the per-user settings; Cancel stores nothing.
class CComSettingDialog : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 135 };

    CComSettingDialog(IUserSettings& store, QWidget* parent = nullptr);

    void accept() override;

    const CSerialSettings& Settings() const { return m_settings; }

private:
    IUserSettings& m_store;
    CSerialSettings m_settings;
    CComPortList m_ports;  // built anew at each opening
    QComboBox* m_pPortCombo;
};
