#include "views/com_setting_dialog.h"

#include "device/default_port.h"
#include "platform/user_settings.h"
#include "views/ctrl_id.h"
#include "views/dialog_units.h"
#include "views/gui_texts.h"
#include "views/qt_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
enum { IDC_PORT_LABEL = 1087, IDC_PORT_COMBO = 1057 };
}

CComSettingDialog::CComSettingDialog(IUserSettings& store, QWidget* parent)
    : QDialog(parent), m_store(store), m_pPortCombo(new QComboBox(this))
{
    auto* label = new QLabel(QStringLiteral("COM Port"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetCtrlId(label, IDC_PORT_LABEL);
    SetCtrlId(m_pPortCombo, IDC_PORT_COMBO);
    SetCtrlId(ok, 1);
    SetCtrlId(cancel, 2);
    label->setBuddy(m_pPortCombo);
    ok->setDefault(true);
    m_pPortCombo->setMinimumWidth(DialogUnitsX(this, 190));
    m_pPortCombo->setMaxVisibleItems(12);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_pPortCombo, 0, 1);
    layout->addWidget(ok, 0, 2);
    layout->addWidget(cancel, 1, 2);
    layout->setColumnStretch(1, 1);
    connect(ok, &QPushButton::clicked, this, &CComSettingDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CComSettingDialog::reject);

    SetDialogId(this, IDD);
    setWindowTitle(QStringLiteral("Communication Settings"));
    ApplyGuiTexts(IDD, this);
    m_pPortCombo->setAccessibleName(label->text().remove(QLatin1Char('&')));

    m_settings.LoadFromRegistry(store);
    m_settings.m_strPortName = StoredOrDefaultPortName(store);
    for (int k = 0; k < m_ports.GetCount(); ++k)
        m_pPortCombo->addItem(ToQString(m_ports.GetDisplayName(k)), ToQString(m_ports.GetPathName(k)));
    if (m_ports.GetCount() > 0)
        m_pPortCombo->setCurrentIndex(m_ports.IndexOf(m_settings.m_strPortName));
}

void CComSettingDialog::accept()
{
    const int k = m_pPortCombo->currentIndex();
    m_settings.m_strPortName = m_ports.GetPathName(k);
    m_settings.m_strDisplayName = m_ports.GetDisplayName(k);
    m_store.WriteProfileString("ComSettings", "COMPortName", m_settings.m_strPortName);
    m_store.WriteProfileString("ComSettings", "COMPortDisplayName", m_settings.m_strDisplayName);
    QDialog::accept();
}
