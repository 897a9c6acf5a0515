/*
 * Runs range calibration for two directions, input and output, each kept in a Direction with its
 * controls, selected channel and CCalibSequence. Start, 0 %, 100 %, Cancel and Set send the
 * letters M, L, H, D and R through Exchange to the direction's calibration item on the selected
 * channel, as recorded writes run by the device jobs. Each poll's UpdateFromCalibInfo stores the
 * record, then Refresh has the sequence decide, from the mode bit, the page's enabled state and
 * the read flag, what is shown and which buttons work. Hiding the page, unless the hide is
 * spontaneous, or disabling it sends the cancel for any sequence that needs one.
 */
#include "maintenance/gui/calib_input_page.h"

#include "device/change_items.h"
#include "device/comm_interface.h"
#include "text/number_text.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "views/device_jobs.h"
#include "views/dialog_units.h"
#include "views/gui_texts.h"
#include "views/message_box.h"
#include "views/qt_text.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <initializer_list>
#include <string_view>

namespace {

// Template control ids; the language file relabels the controls by these ids.
enum Ctrl {
    IDC_START_INPUT = 1018,
    IDC_INPUT_0 = 1019,
    IDC_INPUT_100 = 1020,
    IDC_SET_INPUT = 1021,
    IDC_CANCEL_INPUT = 1022,
    IDC_START_OUTPUT = 1023,
    IDC_OUTPUT_0 = 1024,
    IDC_OUTPUT_100 = 1025,
    IDC_SET_OUTPUT = 1026,
    IDC_CANCEL_OUTPUT = 1027,
    IDC_INPUT_CH1 = 1075,
    IDC_INPUT_CH2 = 1076,
    IDC_OUTPUT_CH1 = 1077,
    IDC_INPUT_GROUP = 1084,
    IDC_OUTPUT_GROUP = 1085,
    IDC_INPUT_0_VALUE = 1088,
    IDC_INPUT_100_VALUE = 1089,
    IDC_OUTPUT_0_VALUE = 1090,
    IDC_OUTPUT_100_VALUE = 1091,
    IDC_OUTPUT_CH2 = 1092,
};

// The mode bits are tested against the selected channel's entry of m_nStatus by InMode.
constexpr int kInputCalibrationItem = 98;
constexpr int kOutputCalibrationItem = 99;
constexpr int kInputModeBit = 0x4;
constexpr int kOutputModeBit = 0x8;
constexpr int kAngleInputType = 12;

// A read-only value box: right aligned, sunken, at least 56 dialog units wide.
QLabel* MakeValueText(QWidget* parent, int id)
{
    auto* label = MakeCtrl<QLabel>(parent, id);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(DialogUnitsX(parent, 56));
    return label;
}

// Keeps the template caption when the language file has no text for the key.
void SetCaption(QPushButton* button, const char* key)
{
    const std::string text = g_pResourceDatabase->GetText(key);
    if (!text.empty())
        button->setText(ToQString(text));
}

// An empty value field would otherwise be announced by its group's title alone.
void NameValueField(QLabel* value, const char* percent)
{
    // The value's parent must be its QGroupBox, as MakeGroup creates it; the mnemonic & is removed
    // so the name carries the plain title.
    const QString group = static_cast<QGroupBox*>(value->parentWidget())->title().remove(QLatin1Char('&'));
    value->setAccessibleName(ToQString(
        FormatInserts(g_pResourceDatabase->GetText("IDS_A11Y_CALIB_VALUE"), {ToStdString(group), percent})));
}

}  // namespace

// The ids and template title of one group; the constructor's brace lists fill them in member
// order.
struct CCalibInputPage::GroupIds {
    int groupId;
    const char* title;
    int ch1Id, ch2Id, startId, capture0Id, capture100Id, cancelId, setId, value0Id, value100Id;
};

CCalibInputPage::CCalibInputPage(CDeviceJobs& jobs, QWidget* parent)
    : QWidget(parent),
      m_jobs(jobs),
      m_input(CalibDirection::Input, kInputCalibrationItem, kInputModeBit),
      m_output(CalibDirection::Output, kOutputCalibrationItem, kOutputModeBit)
{
    SetDialogId(this, kDialogId);
    static constexpr GroupIds kInput{IDC_INPUT_GROUP,  "Input Range.",     IDC_INPUT_CH1,    IDC_INPUT_CH2,
                                      IDC_START_INPUT,  IDC_INPUT_0,        IDC_INPUT_100,    IDC_CANCEL_INPUT,
                                      IDC_SET_INPUT,    IDC_INPUT_0_VALUE,  IDC_INPUT_100_VALUE};
    static constexpr GroupIds kOutput{IDC_OUTPUT_GROUP, "Output Range.",    IDC_OUTPUT_CH1,   IDC_OUTPUT_CH2,
                                       IDC_START_OUTPUT, IDC_OUTPUT_0,       IDC_OUTPUT_100,   IDC_CANCEL_OUTPUT,
                                       IDC_SET_OUTPUT,   IDC_OUTPUT_0_VALUE, IDC_OUTPUT_100_VALUE};
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeGroup(kInput, m_input));
    layout->addWidget(MakeGroup(kOutput, m_output));
    layout->addStretch();
    ApplyGuiTexts(kDialogId, this);
    // Runs after ApplyGuiTexts, so the names use the translated group titles.
    for (const Direction* d : {&m_input, &m_output}) {
        NameValueField(d->value0, "0 %");
        NameValueField(d->value100, "100 %");
    }
    Connect(m_input);
    Connect(m_output);
    SetPageSize(this, 229, 173);
    // Starts in the state of a page without a device, decided by the same Refresh path a poll
    // takes.
    UpdateFromCalibInfo(CCalibInfo{});
}

QWidget* CCalibInputPage::MakeGroup(const GroupIds& ids, Direction& d)
{
    auto* group = MakeCtrl<QGroupBox>(this, ids.groupId, ids.title);
    d.radios = MakeChannelRadios(group, ids.ch1Id, ids.ch2Id);
    d.start = MakeCtrl<QPushButton>(group, ids.startId, "Start Setting.");
    d.capture0 = MakeCtrl<QPushButton>(group, ids.capture0Id, "0% Range.");
    d.capture100 = MakeCtrl<QPushButton>(group, ids.capture100Id, "100% Range.");
    d.cancel = MakeCtrl<QPushButton>(group, ids.cancelId, "Cancel.");
    d.set = MakeCtrl<QPushButton>(group, ids.setId, "Set.");
    d.value0 = MakeValueText(group, ids.value0Id);
    d.value100 = MakeValueText(group, ids.value100Id);
    // The value buttons start disabled; Refresh enables them only while the sequence is busy and
    // fresh.
    SetValueButtonsEnabled(d, false);

    auto* grid = new QGridLayout(group);
    auto* top = new QHBoxLayout;
    top->addWidget(d.radios.ch1);
    top->addWidget(d.radios.ch2);
    top->addStretch();
    top->addWidget(d.start);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addWidget(d.capture0, 1, 0);
    grid->addWidget(d.value0, 1, 1);
    grid->addWidget(d.capture100, 2, 0);
    grid->addWidget(d.value100, 2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(d.cancel);
    bottom->addWidget(d.set);
    grid->addLayout(bottom, 3, 0, 1, 2);
    // Column 1 holds the value boxes and takes the spare width.
    grid->setColumnStretch(1, 1);
    return group;
}

void CCalibInputPage::Connect(Direction& d)
{
    // The shown values follow the new channel at the next poll.
    OnChannelChosen(d.radios, this, [&d](int channel) { d.channel = channel; });
    // Each lambda holds a reference to m_input or m_output, members that live as long as the page
    // that is the connection context.
    connect(d.start, &QPushButton::clicked, this, [this, &d] { OnStart(d); });
    connect(d.capture0, &QPushButton::clicked, this, [this, &d] { OnCapture(d, "L"); });
    connect(d.capture100, &QPushButton::clicked, this, [this, &d] { OnCapture(d, "H"); });
    // Cancel runs Finish with D under RunGuarded, as Set runs its check and R.
    connect(d.cancel, &QPushButton::clicked, this, [this, &d] { RunGuarded(this, [&] { Finish(d, "D"); }); });
    connect(d.set, &QPushButton::clicked, this, [this, &d] { OnSet(d); });
}

void CCalibInputPage::UpdateFromCalibInfo(const CCalibInfo& record)
{
    // Stored before Refresh, whose InMode reads this record's status.
    m_record = record;
    Refresh(m_input, {record.m_bInputValid, record.m_nInput0, record.m_nInput100, record.m_nInputDecimals,
                      record.m_strInputUnit});
    Refresh(m_output, {record.m_bOutputValid, record.m_nOutput0, record.m_nOutput100, record.m_nOutputDecimals,
                       record.m_strOutputUnit});
    // The radios hide only when the device reports exactly one channel; any other count shows
    // them.
    SetChannelRadiosShown(m_input.radios, record.m_nInputChannels != 1);
    SetChannelRadiosShown(m_output.radios, record.m_nOutputChannels != 1);
    // With model type kAngleInputType the input capture buttons take the _S captions; the output
    // buttons keep theirs.
    const bool angle = record.m_nModelType == kAngleInputType;
    SetCaption(m_input.capture0, angle ? "IDS_CALIB_INPUT0_S" : "IDS_CALIB_INPUT0");
    SetCaption(m_input.capture100, angle ? "IDS_CALIB_INPUT100_S" : "IDS_CALIB_INPUT100");
}

void CCalibInputPage::Refresh(Direction& d, const Values& values)
{
    // view.busy decides whether the values show, view.idle with Started decides Start and the
    // radios, and busy with fresh enables capture, cancel and set.
    const CCalibSequence::View view = d.sequence.Update(InMode(d), isEnabled(), values.read);
    // c is 0 or 1 and indexes the record's two-element per-channel arrays.
    const int c = d.channel;
    auto text = [&](int value) {
        // Outside a busy sequence both boxes are emptied; inside it each value gets the channel's
        // decimals and unit appended.
        return view.busy ? ToQString(FormatFixed(value, values.decimals[c]) + values.unit[c]) : QString();
    };
    d.value0->setText(text(values.at0[c]));
    d.value100->setText(text(values.at100[c]));
    // Once started, Start and the radios stay off even when the view is idle, so the channel
    // cannot change and M is not sent again.
    const bool mayStart = view.idle && !d.sequence.Started();
    SetChannelRadiosEnabled(d.radios, mayStart);
    d.start->setEnabled(mayStart);
    SetValueButtonsEnabled(d, view.busy && view.fresh);
}

bool CCalibInputPage::InMode(const Direction& d) const
{
    // True while the selected channel's status has this direction's bit: 0x4 for input, 0x8 for
    // output.
    return (m_record.m_nStatus[d.channel] & d.modeBit) != 0;
}

void CCalibInputPage::SetValueButtonsEnabled(const Direction& d, bool enabled)
{
    for (QPushButton* button : {d.capture0, d.capture100, d.cancel, d.set})
        button->setEnabled(enabled);
}

void CCalibInputPage::Exchange(const Direction& d, const char* letter, std::function<void(std::exception_ptr)> done)
{
    // The change item describes the step for the log from the direction, channel and the letter's
    // first character.
    ChangeItem change = CalibrationItem(d.which == CalibDirection::Input, d.channel, letter[0]);
    m_jobs.Run(
        this,
        [channel = d.channel, item = d.item, letter, change](CCommInterface& comm) {
            // Device channels count from 1, radio indexes from 0.
            comm.SelectChannel(channel + 1);
            // The next poll shows what the device made of a step; the log says whether it took it.
            comm.RecordedWrite(ChangeKind::Calibration, {change}, [&] { return comm.WriteItemAccepted(item, letter); });
        },
        std::move(done));
}

void CCalibInputPage::OnStart(Direction& d)
{
    // Start and the radios go off at the click, before any reply, so a second click cannot send M
    // again.
    SetChannelRadiosEnabled(d.radios, false);
    d.start->setEnabled(false);
    d.sequence.Start();
    Exchange(d, "M", [this](std::exception_ptr error) {
        if (error)
            ShowError(this, error);
    });
}

void CCalibInputPage::OnCapture(Direction& d, const char* letter)
{
    // Disabled until a Refresh finds the sequence busy and fresh again; Capture is recorded only
    // when the job ends without error.
    SetValueButtonsEnabled(d, false);
    Exchange(d, letter, [this, &d](std::exception_ptr error) {
        if (error)
            ShowError(this, error);
        else
            d.sequence.Capture();
    });
}

void CCalibInputPage::OnSet(Direction& d)
{
    RunGuarded(this, [&] {
        // Checks the last poll's record against the capture buttons' captions; a throw here skips
        // Finish, so R is not sent.
        CheckCapturedRange(m_record, d.which, d.channel, ToStdString(d.capture0->text()),
                           ToStdString(d.capture100->text()));
        Finish(d, "R");
    });
}

void CCalibInputPage::Finish(Direction& d, const char* letter)
{
    SetValueButtonsEnabled(d, false);
    // Values and buttons clear at once; the next poll shows what the device did.
    d.value0->clear();
    d.value100->clear();
    d.sequence.Finish();
    // Compared by content, so only the letter D counts as a cancel.
    const bool cancel = std::string_view(letter) == "D";
    Exchange(d, letter, [this, cancel](std::exception_ptr error) {
        // A cancel is not shown: the user has moved on, and the next poll shows what the device does.
        if (error && !cancel)
            ShowError(this, error);
    });
}

void CCalibInputPage::CancelRunning()
{
    // Without an open port no cancel can be sent, so every sequence is left as it is.
    if (!m_jobs.PortOpen())
        return;
    for (Direction* d : {&m_input, &m_output}) {
        // NeedsCancel decides from the sequence and whether the selected channel is still in the
        // mode.
        if (d->sequence.NeedsCancel(InMode(*d)))
            Finish(*d, "D");
    }
}

void CCalibInputPage::hideEvent(QHideEvent* event)
{
    // A minimised window hides spontaneously; the user has not left the page then.
    if (!event->spontaneous())
        CancelRunning();
    QWidget::hideEvent(event);
}

void CCalibInputPage::changeEvent(QEvent* event)
{
    // Only a change to disabled cancels; enabling again starts nothing.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        CancelRunning();
    QWidget::changeEvent(event);
}
