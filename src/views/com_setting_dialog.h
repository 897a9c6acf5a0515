#pragma once

#include "device/com_port_list.h"
#include "device/serial_adapters.h"
#include "device/serial_settings.h"

#include <QDialog>

#include <future>
#include <string>
#include <vector>

class IUserSettings;
class QComboBox;
class QTimer;

// Picks the serial port: the ports present now, then the simulated conditioners; a stored port
// missing from them comes first, marked, so OK alone never replaces it. The list follows adapters
// plugged in and pulled while the dialog is open; network ports added earlier are listed, and
// "Add network port..." adds one. OK stores the choice (and the network ports added) in the
// per-user settings; Cancel stores nothing.
class CComSettingDialog : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 135 };
    // How often the adapter folders are looked at: two directory listings, no port is opened.
    static constexpr int kWatchIntervalMs = 1000;

    CComSettingDialog(IUserSettings& store, QWidget* parent = nullptr);
    // Waits for a port enumeration still running (it reads sysfs only, some milliseconds).
    ~CComSettingDialog() override;

    void accept() override;

    const CSerialSettings& Settings() const { return m_settings; }

private:
    // Shows ports (with the stored port kept), keeping the selection where it is still listed.
    void ShowPorts(std::vector<CSystemPort> ports);
    // Starts enumerating when the adapters changed; takes a finished enumeration's ports.
    void WatchAdapters();
    // Asks for a port behind a serial device server, lists it and selects it.
    void AddNetworkPort();

    IUserSettings& m_store;
    CSerialSettings m_settings;
    std::string m_strStoredDisplayName;
    CComPortList m_ports;  // built anew at each opening
    std::vector<CSystemPort> m_systemPorts;  // as last enumerated
    QComboBox* m_pPortCombo;
    QTimer* m_pWatch;
    CSerialAdapterFolders m_folders;
    std::string m_strStamp;  // AdapterListStamp when the list was last enumerated
    std::future<std::vector<CSystemPort>> m_enumerating;
    std::vector<std::string> m_addedPorts;  // network ports added here, stored on OK
};
