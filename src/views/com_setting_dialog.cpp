/*
 * Dialog for choosing the serial port. It lists the system's ports, stored network ports and ports
 * added during this session, and on OK saves the choice to the user settings. The constructor
 * loads the stored settings and fills the combo. A timer then compares a stamp of the adapter
 * folders and, when it changes, enumerates ports on another thread; ShowPorts rebuilds the list
 * and keeps the user's current pick where it is still listed. AddNetworkPort keeps new ports in
 * memory until accept stores them.
 */
#include "views/com_setting_dialog.h"

#include "device/default_port.h"
#include "device/network_ports_store.h"
#include "platform/user_settings.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "views/ctrl_id.h"
#include "views/dialog_units.h"
#include "views/gui_texts.h"
#include "views/network_port_dialog.h"
#include "views/qt_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {
// These ids and IDD are what the language file's texts for this dialog are looked up by.
enum { IDC_PORT_LABEL = 1087, IDC_PORT_COMBO = 1057, IDC_ADD_NETWORK_PORT = 1095 };
}

CComSettingDialog::CComSettingDialog(IUserSettings& store, QWidget* parent)
    : QDialog(parent), m_store(store), m_ports(std::vector<CSystemPort>{}), m_pPortCombo(new QComboBox(this)),
      m_pWatch(new QTimer(this)), m_folders(CSerialAdapterFolders::FromEnvironment())
{
    auto* label = new QLabel(QStringLiteral("COM Port"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* addNetworkPort = new QPushButton(QStringLiteral("Add network port..."), this);
    SetCtrlId(addNetworkPort, IDC_ADD_NETWORK_PORT);
    SetCtrlId(label, IDC_PORT_LABEL);
    SetCtrlId(m_pPortCombo, IDC_PORT_COMBO);
    SetCtrlId(ok, 1);
    SetCtrlId(cancel, 2);
    label->setBuddy(m_pPortCombo);
    ok->setDefault(true);
    // Dialog units, so the width follows the dialog's font.
    m_pPortCombo->setMinimumWidth(DialogUnitsX(this, 190));
    m_pPortCombo->setMaxVisibleItems(12);
    m_pPortCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_pPortCombo, 0, 1);
    layout->addWidget(ok, 0, 2);
    layout->addWidget(cancel, 1, 2);
    layout->addWidget(addNetworkPort, 1, 1, Qt::AlignLeft);
    layout->setColumnStretch(1, 1);
    connect(addNetworkPort, &QPushButton::clicked, this, &CComSettingDialog::AddNetworkPort);
    connect(ok, &QPushButton::clicked, this, &CComSettingDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CComSettingDialog::reject);

    SetDialogId(this, IDD);
    setWindowTitle(QStringLiteral("Communication Settings"));
    // Runs after the English defaults and every SetCtrlId call, since it works by dialog and
    // control ids.
    ApplyGuiTexts(IDD, this);
    // Taken from the label after translation, with the "&" mnemonic marker removed so screen
    // readers do not speak it.
    m_pPortCombo->setAccessibleName(label->text().remove(QLatin1Char('&')));

    m_settings.LoadFromRegistry(store);
    // The stored display name is kept apart because m_settings changes on accept, and ShowPorts
    // passes it to KeepPort along with the configured port.
    m_strStoredDisplayName = m_settings.m_strDisplayName;
    // The stamp is taken before the first enumeration, so the timer enumerates again only when the
    // adapter folders change later.
    m_strStamp = AdapterListStamp(m_folders);
    std::vector<CSystemPort> ports = EnumerateSystemPorts();
    // The stored port, or a default chosen from the ports now present, is the selection ShowPorts
    // falls back to.
    m_settings.m_strPortName = StoredOrDefaultPortName(store, CComPortList(ports));
    ShowPorts(std::move(ports));

    connect(m_pWatch, &QTimer::timeout, this, &CComSettingDialog::WatchAdapters);
    m_pWatch->start(kWatchIntervalMs);
}

CComSettingDialog::~CComSettingDialog() = default;

void CComSettingDialog::ShowPorts(std::vector<CSystemPort> ports)
{
    // Read before the combo is cleared, so a refresh keeps the user's pick.
    const std::string selected = m_pPortCombo->currentData().toString().toStdString();
    // The copy lets AddNetworkPort rebuild the list without enumerating again.
    m_systemPorts = ports;
    m_ports = CComPortList(std::move(ports));
    std::vector<std::string> network = StoredNetworkPorts(m_store);
    network.insert(network.end(), m_addedPorts.begin(), m_addedPorts.end());
    m_ports.AddNetworkPorts(network);
    m_ports.KeepPort(m_settings.m_strPortName, m_strStoredDisplayName);
    // The blocker keeps clear and addItem from emitting the combo's change signals while the list
    // is rebuilt; it lifts when the function returns.
    const QSignalBlocker quiet(m_pPortCombo);
    m_pPortCombo->clear();
    for (const CComPortEntry& entry : m_ports.Entries()) {
        const std::string text = entry.bUndiscovered
            ? FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_COM_STORED_PORT"), {entry.strDisplayName})
            : entry.strDisplayName;
        m_pPortCombo->addItem(ToQString(text), ToQString(entry.strPathName));
    }
    // The previous pick wins if it is still listed, otherwise the configured port; an empty list
    // leaves nothing selected.
    if (m_ports.GetCount() > 0)
        m_pPortCombo->setCurrentIndex(m_ports.IndexOf(!selected.empty() && m_ports.Lists(selected) ? selected
                                                                                                  : m_settings.m_strPortName));
}

void CComSettingDialog::WatchAdapters()
{
    // While an enumeration runs, ticks only poll it without blocking. get() leaves the future
    // invalid, so stamps are checked again only after the result is shown, and at most one
    // enumeration runs at a time.
    if (m_enumerating.valid()) {
        if (m_enumerating.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            ShowPorts(m_enumerating.get());
        return;
    }
    std::string stamp = AdapterListStamp(m_folders);
    if (stamp == m_strStamp)
        return;
    m_strStamp = std::move(stamp);
    // Port enumeration may open on-board ports to see whether a UART is there: off this thread.
    m_enumerating = std::async(std::launch::async, EnumerateSystemPorts);
}

void CComSettingDialog::AddNetworkPort()
{
    CNetworkPortDialog dialog(this);
    // A cancelled dialog or an empty port leaves the list as it is.
    if (dialog.exec() != QDialog::Accepted || dialog.Port().empty())
        return;
    const std::string port = dialog.Port();
    // Duplicates are dropped, so accept stores each added port once.
    if (std::find(m_addedPorts.begin(), m_addedPorts.end(), port) == m_addedPorts.end())
        m_addedPorts.push_back(port);
    ShowPorts(m_systemPorts);
    // The port is found by its path data; findData gives -1 if it is not listed, which clears the
    // selection.
    m_pPortCombo->setCurrentIndex(m_pPortCombo->findData(ToQString(port)));
}

void CComSettingDialog::accept()
{
    // Kept like any port: offered again next time, whichever port is chosen now.
    for (const std::string& port : m_addedPorts)
        AddStoredNetworkPort(m_store, port);
    // The combo was filled from m_ports' entries in order, so the index maps back to them; it is
    // -1 when nothing is selected.
    const int k = m_pPortCombo->currentIndex();
    m_settings.m_strPortName = m_ports.GetPathName(k);
    m_settings.m_strDisplayName = m_ports.GetDisplayName(k);
    // The display name is saved with the path, and the next opening keeps the port under that name
    // through KeepPort.
    m_store.WriteProfileString("ComSettings", "COMPortName", m_settings.m_strPortName);
    m_store.WriteProfileString("ComSettings", "COMPortDisplayName", m_settings.m_strDisplayName);
    QDialog::accept();
}
