/*
 * Builds the dialog that composes a network port name from host, TCP port and protocol fields. The
 * protocol combo stores each protocol's enum value as item data. Port() builds the name text from
 * the three fields and keeps it only when parsing it back yields the same fields. UpdateOk calls
 * Port() on every host edit to enable or disable OK. The default captions are replaced from the
 * language file before the fields take their accessible names from the labels.
 */
#include "views/network_port_dialog.h"

#include "device/network_port_name.h"
#include "views/ctrl_id.h"
#include "text/resource_database.h"
#include "views/gui_texts.h"
#include "views/qt_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <utility>

namespace {
// Only relabelling needs the label ids; the fields' ids are public in the class.
enum { IDC_HOST_LABEL = 1301, IDC_TCP_PORT_LABEL = 1303, IDC_PROTOCOL_LABEL = 1305 };

// A label with its field, named for screen readers by the label's text.
void AddRow(QGridLayout* layout, int row, QLabel* label, QWidget* field)
{
    // The buddy ties the label's mnemonic to the field, so the mnemonic key focuses the field.
    label->setBuddy(field);
    layout->addWidget(label, row, 0);
    layout->addWidget(field, row, 1);
}
}  // namespace

CNetworkPortDialog::CNetworkPortDialog(QWidget* parent)
    : QDialog(parent), m_pHost(new QLineEdit(this)), m_pTcpPort(new QSpinBox(this)), m_pProtocol(new QComboBox(this)),
      m_pOk(new QPushButton(QStringLiteral("OK"), this))
{
    auto* hostLabel = new QLabel(QStringLiteral("Host"), this);
    auto* portLabel = new QLabel(QStringLiteral("TCP port"), this);
    auto* protocolLabel = new QLabel(QStringLiteral("Protocol"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetCtrlId(hostLabel, IDC_HOST_LABEL);
    SetCtrlId(portLabel, IDC_TCP_PORT_LABEL);
    SetCtrlId(protocolLabel, IDC_PROTOCOL_LABEL);
    SetCtrlId(m_pHost, IDC_HOST);
    SetCtrlId(m_pTcpPort, IDC_TCP_PORT);
    SetCtrlId(m_pProtocol, IDC_PROTOCOL);
    // Ids 1 and 2 let the language file relabel OK and Cancel as well.
    SetCtrlId(m_pOk, 1);
    SetCtrlId(cancel, 2);
    // The lower bound excludes port 0, and 65535 is the largest value the uint16_t cast in Port()
    // keeps unchanged.
    m_pTcpPort->setRange(1, 65535);
    m_pTcpPort->setValue(2217);
    m_pProtocol->addItem(ToQString(g_pResourceDatabase->GetMessageText("IDS_NET_PROTOCOL_RFC2217")), int(NetworkProtocol::Rfc2217));
    m_pProtocol->addItem(ToQString(g_pResourceDatabase->GetMessageText("IDS_NET_PROTOCOL_RAW")), int(NetworkProtocol::Raw));
    m_pOk->setDefault(true);

    auto* layout = new QGridLayout(this);
    AddRow(layout, 0, hostLabel, m_pHost);
    AddRow(layout, 1, portLabel, m_pTcpPort);
    AddRow(layout, 2, protocolLabel, m_pProtocol);
    layout->addWidget(m_pOk, 0, 2);
    layout->addWidget(cancel, 1, 2);
    layout->setColumnStretch(1, 1);
    connect(m_pOk, &QPushButton::clicked, this, &CNetworkPortDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CNetworkPortDialog::reject);
    // Only host edits re-check OK: the spin box keeps the port in range, and the protocol comes
    // from a fixed list.
    connect(m_pHost, &QLineEdit::textChanged, this, &CNetworkPortDialog::UpdateOk);

    SetDialogId(this, IDD);
    setWindowTitle(QStringLiteral("Add Network Port"));
    ApplyGuiTexts(IDD, this);
    // This runs after ApplyGuiTexts, so the names follow the translated captions. The ampersand is
    // removed, turning "&Host" into "Host".
    for (auto [label, field] : {std::pair<QLabel*, QWidget*>{hostLabel, m_pHost}, {portLabel, m_pTcpPort}, {protocolLabel, m_pProtocol}})
        field->setAccessibleName(label->text().remove(QLatin1Char('&')));
    // Sets OK for the starting fields, since no textChanged signal has fired yet.
    UpdateOk();
}

std::string CNetworkPortDialog::Port() const
{
    const NetworkPortName port{static_cast<NetworkProtocol>(m_pProtocol->currentData().toInt()),
                               m_pHost->text().trimmed().toStdString(), static_cast<std::uint16_t>(m_pTcpPort->value())};
    const std::string name = NetworkPortNameText(port);
    // Any difference after the round trip, such as a host that parses back differently, yields an
    // empty string.
    return ParseNetworkPortName(name) == port ? name : std::string();
}

void CNetworkPortDialog::UpdateOk() { m_pOk->setEnabled(!Port().empty()); }
