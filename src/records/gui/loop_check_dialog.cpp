/*
 * Runs a loop check on a device output. For an as-found pass and then an as-left pass, it holds
 * the output at each step of kLoopCheckSteps, waits for the ILoopOutput callback, takes a typed
 * reading, fills the step table and finally releases the output. Start, HoldStep, OnHeld and
 * OnEnter make up that loop; Stop, reject, DeviceLost and the destructor end it early and release
 * any hold. The certificate box edits settings and reference instruments kept in an IUserSettings,
 * and Certificate gathers fields, readings, rule and reference into a LoopCertificate, which
 * OnCertificate numbers, saves and reports to the output. m_pass is present only while a pass
 * runs, m_bHeld only while a confirmed hold awaits its reading, and m_bFixed from a hold request
 * until its release.
 */
#include "records/gui/loop_check_dialog.h"

#include "platform/user_settings.h"
#include "records/certificate_number.h"
#include "records/gui/reference_dialog.h"
#include "records/gui/report_saving.h"
#include "records/report_contents.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "views/dialog_units.h"
#include "views/qt_text.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

#include <fmt/format.h>

namespace {

// Localised text by key as std::string, for FormatInserts and status lines; QText converts it for
// widgets.
std::string Text(const char* key)
{
    return g_pResourceDatabase->GetText(key);
}

QString QText(const char* key)
{
    return ToQString(Text(key));
}

// Each field gets its label text as accessible name; CertificateField later finds fields by that
// same name.
QLineEdit* Field(QWidget* parent, const char* labelKey)
{
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(QText(labelKey));
    return field;
}

// One row per step of kLoopCheckSteps and five columns, matching the five cells ShowPoints writes;
// neither editable nor selectable.
QTableWidget* MakeStepsTable(QWidget* parent, const char* titleKey)
{
    auto* table = new QTableWidget(static_cast<int>(kLoopCheckSteps.size()), 5, parent);
    table->setHorizontalHeaderLabels({QText("IDS_LOOPCHECK_COL_STEP"), QText("IDS_LOOPCHECK_COL_SET"),
                                      QText("IDS_LOOPCHECK_COL_READ"), QText("IDS_LOOPCHECK_COL_ERROR"),
                                      QText("IDS_LOOPCHECK_COL_RESULT")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setAccessibleName(QText(titleKey));
    const int rows = table->rowCount();
    // The height fits the header plus every row at the default row height, plus a small margin, so
    // all steps show without scrolling.
    table->setMinimumHeight(table->horizontalHeader()->sizeHint().height() + rows * table->verticalHeader()->defaultSectionSize() + 4);
    return table;
}

// Fail and NotRead both fall through to the fail text; only Pass and Conditional have texts of
// their own.
const char* VerdictKey(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Pass: return "IDS_LOOPCHECK_PASS";
    case Verdict::Conditional: return "IDS_LOOPCHECK_CONDITIONAL";
    case Verdict::Fail:
    case Verdict::NotRead: break;
    }
    return "IDS_LOOPCHECK_FAIL";
}

// {:g} gives the short general form: 4.0 shows as 4 and 0.25 as 0.25.
QString RangeNumber(double value)
{
    return ToQString(fmt::format("{:g}", value));
}

}  // namespace

// Without caller settings, the dialog owns a CMemoryUserSettings for the certificate settings, and
// the input setups stay empty.
CLoopCheckDialog::CLoopCheckDialog(ILoopOutput& output, const LoopCertificate& known,
                                   const std::array<std::optional<LoopRange>, 2>& ranges, QWidget* parent)
    : CLoopCheckDialog(output, known, ranges, {}, std::make_unique<CMemoryUserSettings>(), nullptr, parent)
{
}

// Only a reference to the caller's settings is kept, so they must outlive the dialog.
CLoopCheckDialog::CLoopCheckDialog(ILoopOutput& output, const LoopCertificate& known,
                                   const std::array<std::optional<LoopRange>, 2>& ranges,
                                   const std::array<std::string, 2>& inputs, IUserSettings& settings, QWidget* parent)
    : CLoopCheckDialog(output, known, ranges, inputs, nullptr, &settings, parent)
{
}

// Each public constructor passes exactly one of own and settings; m_settings binds to that one,
// and the certificate settings are loaded from it at once.
CLoopCheckDialog::CLoopCheckDialog(ILoopOutput& output, const LoopCertificate& known,
                                   const std::array<std::optional<LoopRange>, 2>& ranges, const std::array<std::string, 2>& inputs,
                                   std::unique_ptr<IUserSettings> own, IUserSettings* settings, QWidget* parent)
    : QDialog(parent),
      m_output(output),
      m_known(known),
      m_ranges(ranges),
      m_inputs(inputs),
      m_pOwnSettings(std::move(own)),
      m_settings(settings != nullptr ? *settings : *m_pOwnSettings),
      m_certificateSettings(LoadCertificateSettings(m_settings)),
      m_pChannel(new QComboBox(this)),
      m_pLow(Field(this, "IDS_LOOPCHECK_RANGE_LOW")),
      m_pHigh(Field(this, "IDS_LOOPCHECK_RANGE_HIGH")),
      m_pUnit(Field(this, "IDS_LOOPCHECK_UNIT")),
      m_pTolerance(Field(this, "IDS_LOOPCHECK_TOLERANCE")),
      m_pTechnician(Field(this, "IDS_LOOPCHECK_TECHNICIAN")),
      m_pFoundTable(MakeStepsTable(this, "IDS_LOOPCHECK_AS_FOUND")),
      m_pLeftTable(MakeStepsTable(this, "IDS_LOOPCHECK_AS_LEFT")),
      m_pReading(Field(this, "IDS_LOOPCHECK_READING")),
      m_pEnter(new QPushButton(QText("IDS_LOOPCHECK_ENTER"), this)),
      m_pStatus(new QLabel(this)),
      m_pStartFound(new QPushButton(QText("IDS_LOOPCHECK_START_FOUND"), this)),
      m_pStartLeft(new QPushButton(QText("IDS_LOOPCHECK_START_LEFT"), this)),
      m_pCertificate(new QPushButton(QText("IDS_LOOPCHECK_CERTIFICATE"), this)),
      m_pCancel(new QPushButton(QText("IDS_LOOPCHECK_CANCEL"), this)),
      m_pOrganisation(Field(this, "IDS_LOOPCHECK_ORGANISATION")),
      m_pSite(Field(this, "IDS_LOOPCHECK_SITE")),
      m_pPrefix(Field(this, "IDS_LOOPCHECK_PREFIX")),
      m_pTag(Field(this, "IDS_LOOPCHECK_TAG")),
      m_pSerial(Field(this, "IDS_LOOPCHECK_SERIAL")),
      m_pAmbient(Field(this, "IDS_LOOPCHECK_AMBIENT")),
      m_pApprover(Field(this, "IDS_LOOPCHECK_APPROVED_BY")),
      m_pRule(new QComboBox(this)),
      m_pReferenceList(new QComboBox(this)),
      m_pReferenceWarning(new QLabel(this)),
      m_pFirst(new QCheckBox(QText("IDS_LOOPCHECK_FIRST"), this))
{
    setWindowTitle(QText("IDS_LOOPCHECK_TITLE"));
    // The index of the chosen item selects the entry in m_ranges and m_inputs and is the channel
    // passed to Hold.
    m_pChannel->addItems({QStringLiteral("Ch1"), QStringLiteral("Ch2")});
    m_pChannel->setAccessibleName(QText("IDS_LOOPCHECK_CHANNEL"));
    m_pTolerance->setText(RangeNumber(kDefaultLoopTolerance));
    m_pTechnician->setText(ToQString(known.technician));
    m_pStatus->setWordWrap(true);
    m_pStatus->setAccessibleName(QText("IDS_LOOPCHECK_TITLE"));
    // No button is auto-default, so Enter in a field presses no button; the reading field's
    // returnPressed drives OnEnter instead.
    for (QPushButton* button : {m_pEnter, m_pStartFound, m_pStartLeft, m_pCertificate, m_pCancel})
        button->setAutoDefault(false);
    auto* close = new QPushButton(QText("IDS_LOOPCHECK_CLOSE"), this);
    close->setAutoDefault(false);

    auto* range = new QHBoxLayout;
    range->addWidget(m_pLow);
    range->addWidget(new QLabel(QStringLiteral("…"), this));
    range->addWidget(m_pHigh);
    range->addWidget(new QLabel(QText("IDS_LOOPCHECK_UNIT"), this));
    range->addWidget(m_pUnit);
    auto* tolerance = new QHBoxLayout;
    tolerance->addWidget(m_pTolerance);
    tolerance->addWidget(new QLabel(QText("IDS_LOOPCHECK_TOLERANCE_UNIT"), this));
    tolerance->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QText("IDS_LOOPCHECK_CHANNEL"), m_pChannel);
    m_pLow->setPlaceholderText(QText("IDS_LOOPCHECK_RANGE_LOW"));
    m_pHigh->setPlaceholderText(QText("IDS_LOOPCHECK_RANGE_HIGH"));
    form->addRow(QText("IDS_LOOPCHECK_RANGE"), range);
    form->addRow(QText("IDS_LOOPCHECK_TOLERANCE"), tolerance);
    form->addRow(QText("IDS_LOOPCHECK_TECHNICIAN"), m_pTechnician);

    auto* found = new QGroupBox(QText("IDS_LOOPCHECK_AS_FOUND"), this);
    (new QVBoxLayout(found))->addWidget(m_pFoundTable);
    auto* left = new QGroupBox(QText("IDS_LOOPCHECK_AS_LEFT"), this);
    (new QVBoxLayout(left))->addWidget(m_pLeftTable);
    auto* reading = new QHBoxLayout;
    reading->addWidget(new QLabel(QText("IDS_LOOPCHECK_READING"), this));
    reading->addWidget(m_pReading, 1);
    reading->addWidget(m_pEnter);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pStartFound);
    buttons->addWidget(m_pStartLeft);
    buttons->addWidget(m_pCancel);
    buttons->addStretch();
    buttons->addWidget(m_pCertificate);
    buttons->addWidget(close);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    // CertificateBox fills the certificate fields from the loaded settings and fills the reference
    // list, before the tables are first drawn below.
    top->addWidget(CertificateBox(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(found);
    layout->addWidget(left);
    layout->addLayout(reading);
    layout->addWidget(m_pStatus);
    layout->addLayout(buttons);
    resize(DialogUnits(this, 480, 380));

    // Shows the known range of the channel, or empty fields when none is known; choosing a channel
    // again replaces anything typed.
    const auto showRange = [this](int channel) {
        const std::optional<LoopRange>& r = m_ranges[static_cast<std::size_t>(channel)];
        m_pLow->setText(r ? RangeNumber(r->low) : QString());
        m_pHigh->setText(r ? RangeNumber(r->high) : QString());
        m_pUnit->setText(r ? ToQString(r->unit) : QString());
    };
    showRange(0);
    // activated fires only on a user's choice, not when the index is set in code.
    connect(m_pChannel, &QComboBox::activated, this, showRange);
    connect(m_pStartFound, &QPushButton::clicked, this, [this] { Start(Pass::Found); });
    connect(m_pStartLeft, &QPushButton::clicked, this, [this] { Start(Pass::Left); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { Stop("IDS_LOOPCHECK_STATUS_RELEASED"); });
    connect(m_pEnter, &QPushButton::clicked, this, &CLoopCheckDialog::OnEnter);
    connect(m_pReading, &QLineEdit::returnPressed, this, &CLoopCheckDialog::OnEnter);
    connect(m_pCertificate, &QPushButton::clicked, this, &CLoopCheckDialog::OnCertificate);
    connect(close, &QPushButton::clicked, this, &CLoopCheckDialog::reject);
    // Before any pass, both tables show the expected values and dashes for everything measured.
    ShowPoints(Pass::Found);
    ShowPoints(Pass::Left);
    SetStatus(Text("IDS_LOOPCHECK_STATUS_READY"));
    UpdateButtons();
}

// A hold still in place is released as the dialog goes; Release does nothing when none was
// requested.
CLoopCheckDialog::~CLoopCheckDialog()
{
    Release();
}

QString CLoopCheckDialog::Status() const
{
    return m_pStatus->text();
}

void CLoopCheckDialog::SetStatus(const std::string& text)
{
    // Named by the dialog's title, the line tells its text as its description, and says that it
    // changed: Qt 6.4 has no announcement, and a screen reader reads out a changed description.
    m_pStatus->setText(ToQString(text));
    m_pStatus->setAccessibleDescription(m_pStatus->text());
    QAccessibleEvent changed(m_pStatus, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

// Both ends must parse and differ; only equal ends are rejected, so a low above high passes this
// check.
std::optional<LoopRange> CLoopCheckDialog::RangeFromFields() const
{
    const std::optional<double> low = ParseReading(ToStdString(m_pLow->text()));
    const std::optional<double> high = ParseReading(ToStdString(m_pHigh->text()));
    if (!low || !high || *low == *high)
        return std::nullopt;
    return LoopRange{*low, *high, ToStdString(m_pUnit->text().trimmed())};
}

QTableWidget* CLoopCheckDialog::StepsTable(Pass pass) const
{
    return pass == Pass::Found ? m_pFoundTable : m_pLeftTable;
}

// The fields are checked before any state changes, so a bad range or tolerance leaves earlier
// results in place.
void CLoopCheckDialog::Start(Pass pass)
{
    const std::optional<LoopRange> range = RangeFromFields();
    const std::optional<double> tolerance = ParseReading(ToStdString(m_pTolerance->text()));
    if (!range) {
        SetStatus(Text("IDS_LOOPCHECK_BAD_RANGE"));
        return;
    }
    if (!tolerance || *tolerance <= 0) {
        SetStatus(Text("IDS_LOOPCHECK_BAD_TOLERANCE"));
        return;
    }
    m_running = pass;
    m_pass.emplace(*range, *tolerance);
    (pass == Pass::Found ? m_found : m_left).reset();
    if (pass == Pass::Found)
        m_left.reset();  // an as-left pass belongs to the as-found pass before it
    m_strNumber.clear();  // new readings make a certificate of their own
    // Every pass begins at the first step; both tables are redrawn so that cleared results show as
    // dashes.
    m_nStep = 0;
    ShowPoints(Pass::Found);
    ShowPoints(Pass::Left);
    HoldStep();
}

// m_bHeld stays false until the output confirms, which keeps Enter disabled; m_bFixed is set
// before asking, so a later Release undoes the hold even if no answer comes.
void CLoopCheckDialog::HoldStep()
{
    m_bHeld = false;
    m_bFixed = true;
    const int percent = kLoopCheckSteps[m_nStep];
    SetStatus(FormatInserts(Text("IDS_LOOPCHECK_STATUS_HOLDING"), {std::to_string(percent)}));
    UpdateButtons();
    // If the dialog is deleted before the output answers, the QPointer is null and the result is
    // dropped.
    QPointer<CLoopCheckDialog> self(this);
    // The value asked for is the step's percent times 10000: the 25 % step asks for 250000.
    m_output.Hold(m_pChannel->currentIndex(), percent * 10000, [self](const LoopOutputResult& result) {
        if (self)
            self->OnHeld(result);
    });
}

void CLoopCheckDialog::OnHeld(const LoopOutputResult& result)
{
    if (!m_pass)
        return;  // cancelled meanwhile
    // An error counts as a lost device: Stop discards the partial pass and releases the hold.
    if (!result.error.empty()) {
        Stop("IDS_LOOPCHECK_STATUS_LOST");
        // Set after Stop, which writes only the key's text, to put the error on a line below it.
        SetStatus(Text("IDS_LOOPCHECK_STATUS_LOST") + "\n" + result.error);
        return;
    }
    // A refused hold ends the pass the same way, with no further detail.
    if (!result.accepted) {
        Stop("IDS_LOOPCHECK_STATUS_REFUSED");
        return;
    }
    m_bHeld = true;
    // The status line names the step and the expected value in the typed unit, so the technician
    // knows what to read.
    const LoopCheckPoint& point = m_pass->Points()[m_nStep];
    SetStatus(FormatInserts(Text("IDS_LOOPCHECK_STATUS_READ"),
                            {std::to_string(point.percent), ReadingText(point.expected) + " " + ToStdString(m_pUnit->text())}));
    UpdateButtons();
    m_pReading->clear();
    m_pReading->setFocus();
    emit stepReady();
}

void CLoopCheckDialog::OnEnter()
{
    // Readings count only while a step is held; an Enter at any other time is ignored.
    if (!m_pass || !m_bHeld)
        return;
    const std::string typed = ToStdString(m_pReading->text());
    const std::optional<double> reading = ParseReading(typed);
    // An entry that does not parse keeps the step held and the text as typed, so it can be
    // corrected.
    if (!reading) {
        SetStatus(FormatInserts(Text("IDS_LOOPCHECK_BAD_READING"), {typed}));
        return;
    }
    // After each reading, the running pass's points are copied into m_found or m_left, so the
    // table shows results as they come in.
    m_pass->EnterReading(m_nStep, *reading);
    (m_running == Pass::Found ? m_found : m_left) = m_pass->Points();
    ShowPoints(m_running);
    // After the step counter moves on, the table is redrawn so the highlight moves to the new step
    // before it is held.
    if (++m_nStep < kLoopCheckSteps.size()) {
        ShowPoints(m_running);
        HoldStep();
        return;
    }
    // After the last step, no pass runs any more, the pass's time is stamped, and the output is
    // released before the done status is shown.
    m_pass.reset();
    m_bHeld = false;
    (m_running == Pass::Found ? m_strFoundTime : m_strLeftTime) = DocumentTime();
    ShowPoints(m_running);
    Release();
    SetStatus(Text("IDS_LOOPCHECK_STATUS_DONE"));
    UpdateButtons();
    emit passEnded();
}

void CLoopCheckDialog::Stop(const char* statusKey)
{
    if (m_pass)
        (m_running == Pass::Found ? m_found : m_left).reset();  // a pass cut short proves nothing
    // Stop works whether or not a pass runs: it always releases any hold, redraws, sets the status
    // and emits passEnded.
    m_pass.reset();
    m_bHeld = false;
    Release();
    ShowPoints(m_running);
    SetStatus(Text(statusKey));
    UpdateButtons();
    emit passEnded();
}

void CLoopCheckDialog::Release()
{
    // std::exchange clears m_bFixed and returns its old value, so the output gets one Release per
    // hold however often this is called.
    if (!std::exchange(m_bFixed, false))
        return;
    m_output.Release(nullptr);
}

// Only a running pass is stopped; finished results are kept.
void CLoopCheckDialog::DeviceLost()
{
    if (m_pass)
        Stop("IDS_LOOPCHECK_STATUS_LOST");
}

// For a caller about to close: drops the pass without redrawing and, if a hold was requested,
// releases it with done and returns true; false means no release was started.
bool CLoopCheckDialog::ReleaseBeforeClosing(ILoopOutput::Done done)
{
    m_pass.reset();
    if (!std::exchange(m_bFixed, false))
        return false;
    m_output.Release(std::move(done));
    return true;
}

// The message shows only when no pass runs, so it does not overwrite a running pass's status.
void CLoopCheckDialog::OutputReleasedAfterLoss()
{
    if (!m_pass)
        SetStatus(g_pResourceDatabase->GetMessageText("IDS_MSG_HELD_OUTPUT_RELEASED"));
}

// Escape or the close button first stops a running pass, so its hold is released and its partial
// results are dropped.
void CLoopCheckDialog::reject()
{
    if (m_pass)
        Stop("IDS_LOOPCHECK_STATUS_RELEASED");
    QDialog::reject();
}

// Start as-left and certificate need an as-found result; the range fields are locked while a pass
// runs, so the expected values cannot change under it.
void CLoopCheckDialog::UpdateButtons()
{
    const bool running = m_pass.has_value();
    m_pStartFound->setEnabled(!running);
    m_pStartLeft->setEnabled(!running && m_found.has_value());
    m_pCertificate->setEnabled(!running && m_found.has_value());
    m_pCancel->setEnabled(running);
    m_pReading->setEnabled(running && m_bHeld);
    m_pEnter->setEnabled(running && m_bHeld);
    for (QWidget* field : std::initializer_list<QWidget*>{m_pChannel, m_pLow, m_pHigh, m_pUnit, m_pTolerance})
        field->setEnabled(!running);
}

// Rebuilds every row of one table from the stored points, the current range fields and the chosen
// rule, so a change of rule or reference re-judges readings already taken.
void CLoopCheckDialog::ShowPoints(Pass pass)
{
    QTableWidget* table = StepsTable(pass);
    const std::optional<std::vector<LoopCheckPoint>>& done = pass == Pass::Found ? m_found : m_left;
    const std::optional<LoopRange> range = RangeFromFields();
    const LoopCertificate judge = Certificate();  // the decision rule and reference chosen
    for (std::size_t step = 0; step < kLoopCheckSteps.size(); ++step) {
        const int row = static_cast<int>(step);
        const int percent = kLoopCheckSteps[step];
        // Without stored points every measured cell shows a dash; the expected column needs only a
        // valid range.
        const LoopCheckPoint* point = done ? &(*done)[step] : nullptr;
        const bool read = point != nullptr && point->reading.has_value();
        const QString cells[] = {
            QStringLiteral("%1 %").arg(percent),
            range ? ToQString(ReadingText(ExpectedReading(*range, percent))) : QStringLiteral("—"),
            read ? ToQString(ReadingText(*point->reading)) : QStringLiteral("—"),
            read ? ToQString(ErrorText(point->error)) : QStringLiteral("—"),
            read ? QText(VerdictKey(judge.PointVerdict(*point))) : QStringLiteral("—"),
        };
        // The step whose output is held now stands out.
        const bool current = m_pass && m_running == pass && m_nStep == step;
        // Five cells per row, matching the columns of MakeStepsTable.
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (current) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setBackground(palette().color(QPalette::AlternateBase));
            }
            // The step and result columns are centred; the number columns are right-aligned.
            item->setTextAlignment(c == 0 || c == 4 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            // Any verdict other than Pass, Conditional included, is drawn in red.
            if (c == 4 && read && judge.PointVerdict(*point) != Verdict::Pass)
                item->setForeground(QColor(0xb0, 0x00, 0x00));
            table->setItem(row, c, item);
        }
    }
}

// Called once from the constructor: fills the fields from the loaded settings and makes reference
// and rule changes redraw both tables.
QWidget* CLoopCheckDialog::CertificateBox()
{
    const CertificateSettings& values = m_certificateSettings;
    m_pOrganisation->setText(ToQString(values.organisation));
    m_pSite->setText(ToQString(values.site));
    m_pPrefix->setText(ToQString(values.prefix));
    m_pApprover->setText(ToQString(values.approver));
    m_pRule->addItems({QText("IDS_LOOPCHECK_RULE_SIMPLE"), QText("IDS_LOOPCHECK_RULE_GUARD")});
    // Index 1 is the guard band rule; StoreSettings and Certificate map the index back the same
    // way.
    m_pRule->setCurrentIndex(values.rule == DecisionRule::GuardBand ? 1 : 0);
    m_pRule->setAccessibleName(QText("IDS_LOOPCHECK_DECISION_RULE"));
    m_pReferenceList->setAccessibleName(QText("IDS_LOOPCHECK_REFERENCE"));
    m_pReferenceWarning->setWordWrap(true);
    m_pReferenceWarning->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    auto* add = new QPushButton(QText("IDS_LOOPCHECK_REF_ADD"), this);
    auto* edit = new QPushButton(QText("IDS_LOOPCHECK_REF_EDIT"), this);
    for (QPushButton* button : {add, edit})
        button->setAutoDefault(false);
    auto* reference = new QHBoxLayout;
    reference->addWidget(m_pReferenceList, 1);
    reference->addWidget(add);
    reference->addWidget(edit);
    auto* box = new QGroupBox(QText("IDS_LOOPCHECK_CERTIFICATE_TITLE"), this);
    auto* form = new QFormLayout(box);
    form->addRow(QText("IDS_LOOPCHECK_ORGANISATION"), m_pOrganisation);
    form->addRow(QText("IDS_LOOPCHECK_SITE"), m_pSite);
    form->addRow(QText("IDS_LOOPCHECK_PREFIX"), m_pPrefix);
    form->addRow(QText("IDS_LOOPCHECK_TAG"), m_pTag);
    form->addRow(QText("IDS_LOOPCHECK_SERIAL"), m_pSerial);
    form->addRow(QText("IDS_LOOPCHECK_REFERENCE"), reference);
    form->addRow(m_pReferenceWarning);
    form->addRow(QText("IDS_LOOPCHECK_DECISION_RULE"), m_pRule);
    form->addRow(QText("IDS_LOOPCHECK_AMBIENT"), m_pAmbient);
    form->addRow(QText("IDS_LOOPCHECK_APPROVED_BY"), m_pApprover);
    form->addRow(m_pFirst);
    ShowReferences();
    connect(add, &QPushButton::clicked, this, [this] { EditReference(true); });
    connect(edit, &QPushButton::clicked, this, [this] { EditReference(false); });
    connect(m_pReferenceList, &QComboBox::activated, this, [this](int index) {
        // List index 0 is the none entry, so the reference index is one less and none becomes -1.
        m_certificateSettings.chosenReference = index - 1;
        ShowReferences();
        ShowPoints(Pass::Found);
        ShowPoints(Pass::Left);
    });
    connect(m_pRule, &QComboBox::activated, this, [this] {
        ShowPoints(Pass::Found);
        ShowPoints(Pass::Left);
    });
    return box;
}

// Finds a line edit by the accessible name Field gave it; returns null when no field has that
// label.
QLineEdit* CLoopCheckDialog::CertificateField(const char* labelKey) const
{
    for (QLineEdit* field : findChildren<QLineEdit*>())
        if (field->accessibleName() == QText(labelKey))
            return field;
    return nullptr;
}

// Fills the list from the settings with the chosen one current, and warns of an expired reference.
void CLoopCheckDialog::ShowReferences()
{
    const CertificateSettings& values = m_certificateSettings;
    m_pReferenceList->clear();
    m_pReferenceList->addItem(QText("IDS_LOOPCHECK_REF_NONE"));
    for (const ReferenceInstrument& reference : values.references)
        m_pReferenceList->addItem(ToQString(reference.Label()));
    // A chosenReference of -1 selects index 0, the none entry.
    m_pReferenceList->setCurrentIndex(values.chosenReference + 1);
    const ReferenceInstrument* chosen
        = values.chosenReference >= 0 ? &values.references[static_cast<std::size_t>(values.chosenReference)] : nullptr;
    // The first ten characters of DocumentTime are passed as the date to check the reference
    // against.
    const bool expired = chosen != nullptr && chosen->IsExpiredOn(DocumentTime().substr(0, 10));
    m_pReferenceWarning->setText(expired ? ToQString(FormatInserts(Text("IDS_LOOPCHECK_REF_EXPIRED_WARNING"), {chosen->due}))
                                         : QString());
    m_pReferenceWarning->setVisible(expired);
}

// Edit needs a chosen reference, while add starts from an empty one; only an accepted dialog
// changes the list, and an added reference becomes the chosen one.
void CLoopCheckDialog::EditReference(bool add)
{
    CertificateSettings& values = m_certificateSettings;
    const int chosen = values.chosenReference;
    if (!add && chosen < 0)
        return;
    CReferenceDialog dialog(add ? ReferenceInstrument{} : values.references[static_cast<std::size_t>(chosen)], this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (add) {
        values.references.push_back(*dialog.Reference());
        values.chosenReference = static_cast<int>(values.references.size()) - 1;
    } else {
        values.references[static_cast<std::size_t>(chosen)] = *dialog.Reference();
    }
    ShowReferences();
    // Saving stores the typed certificate fields too, not only the list.
    StoreSettings();
}

// Copies organisation, site, prefix, approver and rule into the settings and saves them; tag,
// serial and ambient are not stored.
void CLoopCheckDialog::StoreSettings()
{
    CertificateSettings& values = m_certificateSettings;
    values.organisation = ToStdString(m_pOrganisation->text().trimmed());
    values.site = ToStdString(m_pSite->text().trimmed());
    values.prefix = ToStdString(m_pPrefix->text().trimmed());
    values.approver = ToStdString(m_pApprover->text().trimmed());
    values.rule = m_pRule->currentIndex() == 1 ? DecisionRule::GuardBand : DecisionRule::Simple;
    SaveCertificateSettings(m_settings, values);
}

// Built fresh on each call from the current fields, which is how ShowPoints judges by the current
// rule and reference; a range or tolerance that does not parse falls back to defaults here.
LoopCertificate CLoopCheckDialog::Certificate() const
{
    LoopCertificate certificate = m_known;
    certificate.channel = m_pChannel->currentIndex();
    certificate.range = RangeFromFields().value_or(LoopRange{});
    certificate.tolerance = ParseReading(ToStdString(m_pTolerance->text())).value_or(kDefaultLoopTolerance);
    certificate.technician = ToStdString(m_pTechnician->text().trimmed());
    // asFound is empty until an as-found pass has finished, while asLeft keeps its optional.
    certificate.asFound = m_found.value_or(std::vector<LoopCheckPoint>{});
    certificate.asLeft = m_left;
    certificate.foundTime = m_strFoundTime;
    certificate.leftTime = m_strLeftTime;
    certificate.number = m_strNumber;
    certificate.organisation = ToStdString(m_pOrganisation->text().trimmed());
    certificate.site = ToStdString(m_pSite->text().trimmed());
    certificate.tag = ToStdString(m_pTag->text().trimmed());
    certificate.serial = ToStdString(m_pSerial->text().trimmed());
    // The channel selects the input setup text for that channel; it is empty when the dialog was
    // given no inputs.
    certificate.inputSetup = m_inputs[static_cast<std::size_t>(certificate.channel)];
    certificate.ambient = ToStdString(m_pAmbient->text().trimmed());
    certificate.approver = ToStdString(m_pApprover->text().trimmed());
    certificate.rule = m_pRule->currentIndex() == 1 ? DecisionRule::GuardBand : DecisionRule::Simple;
    if (const int chosen = m_certificateSettings.chosenReference; chosen >= 0)
        certificate.reference = m_certificateSettings.references[static_cast<std::size_t>(chosen)];
    // A first calibration found nothing: its one pass is how the device is left.
    certificate.firstCalibration = m_pFirst->isChecked();
    // With first calibration ticked and no as-left pass, the as-found readings and time become the
    // as-left ones; the found side is then cleared in either case.
    if (certificate.firstCalibration && !certificate.asLeft) {
        certificate.asLeft = certificate.asFound;
        certificate.leftTime = certificate.foundTime;
    }
    if (certificate.firstCalibration) {
        certificate.asFound.clear();
        certificate.foundTime.clear();
    }
    // The program name and version are taken from QCoreApplication.
    certificate.program = ToStdString(QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion());
    return certificate;
}

// A number is taken once per set of readings: Start clears it, so saving again reuses the same
// number.
bool CLoopCheckDialog::TakeNumber(LoopCertificate& certificate)
{
    if (!m_strNumber.empty())
        return true;
    try {
        // The year is the first four characters of the certificate time; if stoi or the counter
        // throws, no number is stored and the save stops with the reason shown.
        m_strNumber = AllocateCertificateNumber(CertificateCounterPath(), m_certificateSettings.prefix,
                                                std::stoi(certificate.time.substr(0, 4)));
        certificate.number = m_strNumber;
        return true;
    } catch (const std::exception& error) {
        SetStatus(Text("IDS_LOOPCHECK_NUMBER_FAILED") + "\n" + error.what());
        return false;
    }
}

// Settings are stored first, so typed organisation, site and the like are saved even if numbering
// fails; the time is set before TakeNumber, which reads the year from it.
void CLoopCheckDialog::OnCertificate()
{
    StoreSettings();
    LoopCertificate certificate = Certificate();
    certificate.time = DocumentTime();
    if (!TakeNumber(certificate))
        return;
    // With no files the save did not happen, and the output is not told.
    const std::optional<CertificateFiles> files = SaveCertificate(this, certificate, m_strCertificatePath);
    if (!files)
        return;
    // The output records the saved files and whether the certificate passed; the technician's name
    // goes out with certificateSaved.
    m_output.RecordCertificate(*files, certificate.Passed());
    emit certificateSaved(m_pTechnician->text().trimmed());
}
