/*
 * Drives the loop test page: Fixed and Normal write the mode item on channel 1 through the device
 * jobs, and a successful Fixed or a channel change reads the selected channel's present output
 * into the value field. Set only parses and stores a value. The stored value waits in m_bPending
 * until UpdateFromParameters sees the device report fixed I/O; WritePending then checks it against
 * the parameter set and writes it, and a poll without fixed I/O drops it. Completion callbacks
 * show errors, and after a rejected or failed value they put the device's value back in the field.
 */
#include "maintenance/gui/ao_test_page.h"

#include "device/comm_interface.h"
#include "device/reply_text.h"
#include "maintenance/loop_test_entry.h"
#include "model/par_base.h"
#include "model/status_bits.h"
#include "text/number_text.h"
#include "text/resource_database.h"
#include "views/device_jobs.h"
#include "views/dialog_units.h"
#include "views/gui_texts.h"
#include "views/message_box.h"
#include "views/qt_text.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Template control ids; the language file relabels the controls by these ids.
enum Ctrl {
    IDC_NORMAL = 1064,
    IDC_FIXED = 1065,
    IDC_VALUE = 1066,
    IDC_SET = 1067,
    IDC_UNIT = 1068,
    IDC_CH1 = 1075,
    IDC_CH2 = 1076,
    IDC_VALUE_GROUP = 1086,
};

// Device items: the mode that Fixed and Normal write, and the loop test output read and written
// per channel; kValueLength caps the characters in the value field.
constexpr int kModeItem = 1;
constexpr int kLoopValueItem = 3;
constexpr int kValueLength = 6;

}  // namespace

CAOTestPage::CAOTestPage(CDeviceJobs& jobs, QWidget* parent) : QWidget(parent), m_jobs(jobs)
{
    SetDialogId(this, kDialogId);
    m_pFixed = MakeCtrl<QPushButton>(this, IDC_FIXED, "Fixed I/O.");
    m_pNormal = MakeCtrl<QPushButton>(this, IDC_NORMAL, "Normal.");
    m_pGroup = MakeCtrl<QGroupBox>(this, IDC_VALUE_GROUP, "Loop test output.");
    QGroupBox* group = m_pGroup;
    m_radios = MakeChannelRadios(group, IDC_CH1, IDC_CH2);
    m_pValue = new QLineEdit(group);
    SetCtrlId(m_pValue, IDC_VALUE);
    m_pValue->setMaxLength(kValueLength);
    m_pValue->setAlignment(Qt::AlignRight);
    m_pValue->setFixedWidth(DialogUnitsX(this, 40));
    m_pUnit = MakeCtrl<QLabel>(group, IDC_UNIT, "%");
    m_pUnit->setBuddy(m_pValue);
    m_pSet = MakeCtrl<QPushButton>(group, IDC_SET, "Set.");
    // UpdateFromParameters hides these three outside fixed I/O; keeping their place stops the
    // group from shrinking.
    for (QWidget* control : std::initializer_list<QWidget*>{m_pValue, m_pUnit, m_pSet})
        KeepPlaceWhenHidden(control);

    auto* modes = new QHBoxLayout;
    modes->addWidget(m_pFixed);
    modes->addWidget(m_pNormal);
    modes->addStretch();
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_radios.ch1);
    radios->addWidget(m_radios.ch2);
    radios->addStretch();
    auto* value = new QHBoxLayout;
    value->addWidget(m_pValue);
    value->addWidget(m_pUnit);
    value->addWidget(m_pSet);
    value->addStretch();
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(radios);
    groupLayout->addLayout(value);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(modes);
    layout->addWidget(group);
    layout->addStretch();
    ApplyGuiTexts(kDialogId, this);
    // Taken after ApplyGuiTexts, so the field is named by the translated group title.
    m_pValue->setAccessibleName(group->title());

    connect(m_pFixed, &QPushButton::clicked, this, &CAOTestPage::OnFixed);
    connect(m_pNormal, &QPushButton::clicked, this, &CAOTestPage::OnNormal);
    connect(m_pSet, &QPushButton::clicked, this, &CAOTestPage::OnSet);
    // Enter in the field runs Set; MakeCtrl turns autoDefault off, so no button fires as well.
    connect(m_pValue, &QLineEdit::returnPressed, this, &CAOTestPage::OnSet);
    OnChannelChosen(m_radios, this, [this](int channel) { OnChannel(channel); });
    // Set last, so the layout's minimum size hint covers every control already added.
    SetPageSize(this, 221, 160);
}

void CAOTestPage::WriteMode(const char* mode, bool thenShowValue)
{
    // The mode item is always written on channel 1, whichever radio is selected.
    m_jobs.Run(
        this,
        [mode](CCommInterface& comm) {
            comm.SelectChannel(1);
            comm.WriteItem(kModeItem, mode);
        },
        [this, thenShowValue](std::exception_ptr error) {
            if (error)
                ShowError(this, error);
            else if (thenShowValue)
                ShowDeviceValue();
        });
}

void CAOTestPage::OnFixed()
{
    // After a successful switch to fixed I/O, the field shows the selected channel's present
    // output.
    WriteMode("2", true);
}

void CAOTestPage::OnNormal()
{
    WriteMode("0", false);
}

void CAOTestPage::OnChannel(int channel)
{
    m_nOutputChannel = channel;
    ShowDeviceValue();
}

std::string CAOTestPage::ReadLoopTestValue(CCommInterface& comm, int channel)
{
    // Radio indexes are 0 and 1, while the device numbers its channels from 1; a reply with no
    // number shows as 0.
    comm.SelectChannel(channel + 1);
    const std::vector<int> numbers = ScanNumbers(comm.ReadItem(kLoopValueItem), 1);
    return FormatFixed(numbers.empty() ? 0 : numbers.front(), 2);
}

void CAOTestPage::ShowDeviceValue()
{
    // The job fills this string and the completion reads it; both lambdas share ownership, so it
    // lives until the later one has run. The channel is copied at request time, so a later radio
    // change does not alter this read.
    auto value = std::make_shared<std::string>();
    m_jobs.Run(
        this, [value, channel = m_nOutputChannel](CCommInterface& comm) { *value = ReadLoopTestValue(comm, channel); },
        [this, value](std::exception_ptr error) {
            if (error)
                ShowError(this, error);
            else
                m_pValue->setText(ToQString(*value));
        });
}

void CAOTestPage::OnSet()
{
    const LoopTestEntry entry = ParseLoopTestEntry(ToStdString(m_pValue->text()));
    switch (entry.kind) {
    case LoopTestEntry::BadCharacter:
        // The field is put back to the device's value before the warning is shown.
        ShowDeviceValue();
        ShowMessage(this, g_pResourceDatabase->GetMessageText("IDS_ERROR_INVALID_INPUT_VALUE"), MessageIcon::Warning);
        return;
    case LoopTestEntry::NoNumber:
        // Nothing to set: the field stays as typed and nothing becomes pending.
        return;
    case LoopTestEntry::Value:
        break;
    }
    m_nValue = entry.value;
    // Shows the parsed value in two-decimal form and keeps it for WritePending, which sends it at
    // the next poll that reports fixed I/O.
    m_pValue->setText(ToQString(FormatFixed(m_nValue, 2)));
    m_bPending = true;
}

void CAOTestPage::UpdateFromParameters(const CParBase& parameters)
{
    const int status = parameters.GetStatus(0);
    const bool fixed = (status & kStatusOutputFixed) != 0;
    const bool blocked = (status & kStatusWriteLock) != 0;
    // Fixed needs the output not yet fixed, no write lock and an enabled page; Normal stays
    // available whenever the output is fixed, even under the lock.
    m_pFixed->setEnabled(!fixed && !blocked && isEnabled());
    m_pNormal->setEnabled(fixed);
    const bool valueShown = fixed && !blocked && isEnabled();
    for (QWidget* control : std::initializer_list<QWidget*>{m_pSet, m_pValue, m_pUnit})
        control->setVisible(valueShown);
    SetChannelRadiosShown(m_radios, valueShown);
    m_pGroup->setEnabled(valueShown);  // an empty frame reads as "not now" when greyed
    // Put back at every poll, whatever text the unit label has been given.
    m_pUnit->setText(QStringLiteral("%"));
    if (fixed && m_bPending)
        WritePending(parameters);
    if (!fixed)
        m_bPending = false;  // Normal came first: the value is dropped
}

void CAOTestPage::WritePending(const CParBase& parameters)
{
    // Cleared before the check and the write, so a rejected or failed value is not retried at
    // every poll.
    m_bPending = false;
    try {
        // A value the parameter set rejects for this channel throws; the user is warned and the
        // field shows the device's value again.
        parameters.CheckLoopTestValue(m_nValue, m_nOutputChannel);
    } catch (const std::exception& error) {
        ShowMessage(this, error.what(), MessageIcon::Warning);
        ShowDeviceValue();
        return;
    }
    m_jobs.Run(
        this,
        [channel = m_nOutputChannel, value = m_nValue](CCommInterface& comm) {
            comm.SelectChannel(channel + 1);
            // The stored integer is sent as plain decimal text.
            comm.WriteItem(kLoopValueItem, std::to_string(value));
        },
        [this](std::exception_ptr error) {
            // Success shows nothing; only a failed write warns and re-reads the field.
            if (!error)
                return;
            ShowError(this, error, MessageIcon::Warning);
            ShowDeviceValue();
        });
}
