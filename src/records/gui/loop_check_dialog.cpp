#include "records/gui/loop_check_dialog.h"

#include "records/gui/report_saving.h"
#include "records/report_contents.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "views/dialog_units.h"
#include "views/qt_text.h"

#include <QAccessible>
#include <QComboBox>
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

#include <fmt/format.h>

namespace {

std::string Text(const char* key)
{
    return g_pResourceDatabase->GetText(key);
}

QString QText(const char* key)
{
    return ToQString(Text(key));
}

QLineEdit* Field(QWidget* parent, const char* labelKey)
{
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(QText(labelKey));
    return field;
}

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
    table->setMinimumHeight(table->horizontalHeader()->sizeHint().height() + rows * table->verticalHeader()->defaultSectionSize() + 4);
    return table;
}

QString RangeNumber(double value)
{
    return ToQString(fmt::format("{:g}", value));
}

}  // namespace

CLoopCheckDialog::CLoopCheckDialog(ILoopOutput& output, const LoopCertificate& known,
                                   const std::array<std::optional<LoopRange>, 2>& ranges, QWidget* parent)
    : QDialog(parent),
      m_output(output),
      m_known(known),
      m_ranges(ranges),
      m_pChannel(new QComboBox(this)),
      m_pLow(Field(this, "IDS_LOOPCHECK_RANGE_LOW")),
      m_pHigh(Field(this, "IDS_LOOPCHECK_RANGE_HIGH")),
      m_pUnit(Field(this, "IDS_LOOPCHECK_UNIT")),
      m_pTolerance(Field(this, "IDS_LOOPCHECK_TOLERANCE")),
      m_pReference(Field(this, "IDS_LOOPCHECK_REFERENCE")),
      m_pTechnician(Field(this, "IDS_LOOPCHECK_TECHNICIAN")),
      m_pFoundTable(MakeStepsTable(this, "IDS_LOOPCHECK_AS_FOUND")),
      m_pLeftTable(MakeStepsTable(this, "IDS_LOOPCHECK_AS_LEFT")),
      m_pReading(Field(this, "IDS_LOOPCHECK_READING")),
      m_pEnter(new QPushButton(QText("IDS_LOOPCHECK_ENTER"), this)),
      m_pStatus(new QLabel(this)),
      m_pStartFound(new QPushButton(QText("IDS_LOOPCHECK_START_FOUND"), this)),
      m_pStartLeft(new QPushButton(QText("IDS_LOOPCHECK_START_LEFT"), this)),
      m_pCertificate(new QPushButton(QText("IDS_LOOPCHECK_CERTIFICATE"), this)),
      m_pCancel(new QPushButton(QText("IDS_LOOPCHECK_CANCEL"), this))
{
    setWindowTitle(QText("IDS_LOOPCHECK_TITLE"));
    m_pChannel->addItems({QStringLiteral("Ch1"), QStringLiteral("Ch2")});
    m_pChannel->setAccessibleName(QText("IDS_LOOPCHECK_CHANNEL"));
    m_pTolerance->setText(RangeNumber(kDefaultLoopTolerance));
    m_pTechnician->setText(ToQString(known.technician));
    m_pReference->setText(ToQString(known.reference));
    m_pStatus->setWordWrap(true);
    m_pStatus->setAccessibleName(QText("IDS_LOOPCHECK_TITLE"));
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
    form->addRow(QText("IDS_LOOPCHECK_REFERENCE"), m_pReference);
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
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(found);
    layout->addWidget(left);
    layout->addLayout(reading);
    layout->addWidget(m_pStatus);
    layout->addLayout(buttons);
    resize(DialogUnits(this, 330, 340));

    const auto showRange = [this](int channel) {
        const std::optional<LoopRange>& r = m_ranges[static_cast<std::size_t>(channel)];
        m_pLow->setText(r ? RangeNumber(r->low) : QString());
        m_pHigh->setText(r ? RangeNumber(r->high) : QString());
        m_pUnit->setText(r ? ToQString(r->unit) : QString());
    };
    showRange(0);
    connect(m_pChannel, &QComboBox::activated, this, showRange);
    connect(m_pStartFound, &QPushButton::clicked, this, [this] { Start(Pass::Found); });
    connect(m_pStartLeft, &QPushButton::clicked, this, [this] { Start(Pass::Left); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { Stop("IDS_LOOPCHECK_STATUS_RELEASED"); });
    connect(m_pEnter, &QPushButton::clicked, this, &CLoopCheckDialog::OnEnter);
    connect(m_pReading, &QLineEdit::returnPressed, this, &CLoopCheckDialog::OnEnter);
    connect(m_pCertificate, &QPushButton::clicked, this, &CLoopCheckDialog::OnCertificate);
    connect(close, &QPushButton::clicked, this, &CLoopCheckDialog::reject);
    ShowPoints(Pass::Found);
    ShowPoints(Pass::Left);
    SetStatus(Text("IDS_LOOPCHECK_STATUS_READY"));
    UpdateButtons();
}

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
    m_nStep = 0;
    ShowPoints(Pass::Found);
    ShowPoints(Pass::Left);
    HoldStep();
}

void CLoopCheckDialog::HoldStep()
{
    m_bHeld = false;
    m_bFixed = true;
    const int percent = kLoopCheckSteps[m_nStep];
    SetStatus(FormatInserts(Text("IDS_LOOPCHECK_STATUS_HOLDING"), {std::to_string(percent)}));
    UpdateButtons();
    QPointer<CLoopCheckDialog> self(this);
    m_output.Hold(m_pChannel->currentIndex(), percent * 10000, [self](const LoopOutputResult& result) {
        if (self)
            self->OnHeld(result);
    });
}

void CLoopCheckDialog::OnHeld(const LoopOutputResult& result)
{
    if (!m_pass)
        return;  // cancelled meanwhile
    if (!result.error.empty()) {
        Stop("IDS_LOOPCHECK_STATUS_LOST");
        SetStatus(Text("IDS_LOOPCHECK_STATUS_LOST") + "\n" + result.error);
        return;
    }
    if (!result.accepted) {
        Stop("IDS_LOOPCHECK_STATUS_REFUSED");
        return;
    }
    m_bHeld = true;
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
    if (!m_pass || !m_bHeld)
        return;
    const std::string typed = ToStdString(m_pReading->text());
    const std::optional<double> reading = ParseReading(typed);
    if (!reading) {
        SetStatus(FormatInserts(Text("IDS_LOOPCHECK_BAD_READING"), {typed}));
        return;
    }
    m_pass->EnterReading(m_nStep, *reading);
    (m_running == Pass::Found ? m_found : m_left) = m_pass->Points();
    ShowPoints(m_running);
    if (++m_nStep < kLoopCheckSteps.size()) {
        ShowPoints(m_running);
        HoldStep();
        return;
    }
    m_pass.reset();
    m_bHeld = false;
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
    if (!std::exchange(m_bFixed, false))
        return;
    m_output.Release(nullptr);
}

void CLoopCheckDialog::DeviceLost()
{
    if (m_pass)
        Stop("IDS_LOOPCHECK_STATUS_LOST");
}

bool CLoopCheckDialog::ReleaseBeforeClosing(ILoopOutput::Done done)
{
    m_pass.reset();
    if (!std::exchange(m_bFixed, false))
        return false;
    m_output.Release(std::move(done));
    return true;
}

void CLoopCheckDialog::OutputReleasedAfterLoss()
{
    if (!m_pass)
        SetStatus(g_pResourceDatabase->GetMessageText("IDS_MSG_HELD_OUTPUT_RELEASED"));
}

void CLoopCheckDialog::reject()
{
    if (m_pass)
        Stop("IDS_LOOPCHECK_STATUS_RELEASED");
    QDialog::reject();
}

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

void CLoopCheckDialog::ShowPoints(Pass pass)
{
    QTableWidget* table = StepsTable(pass);
    const std::optional<std::vector<LoopCheckPoint>>& done = pass == Pass::Found ? m_found : m_left;
    const std::optional<LoopRange> range = RangeFromFields();
    for (std::size_t step = 0; step < kLoopCheckSteps.size(); ++step) {
        const int row = static_cast<int>(step);
        const int percent = kLoopCheckSteps[step];
        const LoopCheckPoint* point = done ? &(*done)[step] : nullptr;
        const bool read = point != nullptr && point->reading.has_value();
        const QString cells[] = {
            QStringLiteral("%1 %").arg(percent),
            range ? ToQString(ReadingText(ExpectedReading(*range, percent))) : QStringLiteral("—"),
            read ? ToQString(ReadingText(*point->reading)) : QStringLiteral("—"),
            read ? ToQString(ErrorText(point->error)) : QStringLiteral("—"),
            read ? QText(point->pass ? "IDS_LOOPCHECK_PASS" : "IDS_LOOPCHECK_FAIL") : QStringLiteral("—"),
        };
        // The step whose output is held now stands out.
        const bool current = m_pass && m_running == pass && m_nStep == step;
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (current) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setBackground(palette().color(QPalette::AlternateBase));
            }
            item->setTextAlignment(c == 0 || c == 4 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (c == 4 && read && !point->pass)
                item->setForeground(QColor(0xb0, 0x00, 0x00));
            table->setItem(row, c, item);
        }
    }
}

LoopCertificate CLoopCheckDialog::Certificate() const
{
    LoopCertificate certificate = m_known;
    certificate.channel = m_pChannel->currentIndex();
    certificate.range = RangeFromFields().value_or(LoopRange{});
    certificate.tolerance = ParseReading(ToStdString(m_pTolerance->text())).value_or(kDefaultLoopTolerance);
    certificate.reference = ToStdString(m_pReference->text().trimmed());
    certificate.technician = ToStdString(m_pTechnician->text().trimmed());
    certificate.asFound = m_found.value_or(std::vector<LoopCheckPoint>{});
    certificate.asLeft = m_left;
    return certificate;
}

void CLoopCheckDialog::OnCertificate()
{
    LoopCertificate certificate = Certificate();
    certificate.time = DocumentTime();
    if (!SaveCertificate(this, certificate, m_strCertificatePath))
        return;
    m_output.RecordCertificate(m_strCertificatePath, certificate.Passed());
    emit certificateSaved(m_pTechnician->text().trimmed());
}
