#pragma once

#include <QDialog>

#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Names a port behind a serial device server: host, TCP port and protocol (RFC 2217 or raw
// TCP). OK is offered only for a name that parses; Port() gives it as stored and shown.
class CNetworkPortDialog : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 136 };
    enum { IDC_HOST = 1302, IDC_TCP_PORT = 1304, IDC_PROTOCOL = 1306 };

    explicit CNetworkPortDialog(QWidget* parent = nullptr);

    // "rfc2217://HOST:PORT" or "socket://HOST:PORT"; "" while the host is not a valid one.
    std::string Port() const;

private:
    void UpdateOk();

    QLineEdit* m_pHost;
    QSpinBox* m_pTcpPort;
    QComboBox* m_pProtocol;
    QPushButton* m_pOk;
};
