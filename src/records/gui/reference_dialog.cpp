/*
 * Edits one reference instrument as a form of labelled fields. The constructor fills each field
 * from the given reference, and Reference reads them back trimmed and checked. When Reference
 * gives nothing, accept keeps the dialog open and shows a message below the form.
 */
#include "records/gui/reference_dialog.h"

#include "text/resource_database.h"
#include "views/qt_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <fmt/format.h>

namespace {

QString QText(const char* key)
{
    return ToQString(g_pResourceDatabase->GetText(key));
}

// %g gives the shortest form: 0.05 shows as "0.05" and 2.0 as "2". An absent value leaves the
// field empty.
QString NumberText(const std::optional<double>& value)
{
    return value ? ToQString(fmt::format("{:g}", *value)) : QString();
}

// An empty field is "not given"; anything else must be a number.
bool ReadOptional(const QLineEdit* field, std::optional<double>& value)
{
    // A blank field resets value and counts as valid. Other text must parse as a number of zero or
    // more, so "-1" and "1,5" both fail.
    const QString text = field->text().trimmed();
    if (text.isEmpty()) {
        value.reset();
        return true;
    }
    value = ParseReading(ToStdString(text));
    return value.has_value() && *value >= 0;
}

}  // namespace

CReferenceDialog::CReferenceDialog(const ReferenceInstrument& reference, QWidget* parent)
    : QDialog(parent),
      m_pName(new QLineEdit(ToQString(reference.name), this)),
      m_pSerial(new QLineEdit(ToQString(reference.serial), this)),
      m_pCertificate(new QLineEdit(ToQString(reference.certificate), this)),
      m_pIssuer(new QLineEdit(ToQString(reference.issuer), this)),
      m_pDue(new QLineEdit(ToQString(reference.due), this)),
      m_pPercent(new QLineEdit(NumberText(reference.percentOfReading), this)),
      m_pInUnit(new QLineEdit(NumberText(reference.inUnit), this)),
      m_pCoverage(new QLineEdit(NumberText(reference.coverage), this)),
      m_pProblem(new QLabel(this))
{
    setWindowTitle(QText("IDS_LOOPCHECK_REF_TITLE"));
    m_pDue->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    auto* form = new QFormLayout;
    // Each label key also becomes the field's accessible name, so screen readers announce the same
    // text.
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"IDS_LOOPCHECK_REF_NAME", m_pName},       {"IDS_LOOPCHECK_REF_SERIAL", m_pSerial},
        {"IDS_LOOPCHECK_REF_CERTIFICATE", m_pCertificate}, {"IDS_LOOPCHECK_REF_ISSUER", m_pIssuer},
        {"IDS_LOOPCHECK_REF_DUE", m_pDue},         {"IDS_LOOPCHECK_REF_PERCENT", m_pPercent},
        {"IDS_LOOPCHECK_REF_IN_UNIT", m_pInUnit},  {"IDS_LOOPCHECK_REF_COVERAGE", m_pCoverage},
    };
    for (const auto& [key, field] : rows) {
        field->setAccessibleName(QText(key));
        form->addRow(QText(key), field);
    }
    m_pProblem->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CReferenceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CReferenceDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_pProblem);
    layout->addWidget(buttons);
}

std::optional<ReferenceInstrument> CReferenceDialog::Reference() const
{
    ReferenceInstrument reference;
    reference.name = ToStdString(m_pName->text().trimmed());
    reference.serial = ToStdString(m_pSerial->text().trimmed());
    reference.certificate = ToStdString(m_pCertificate->text().trimmed());
    reference.issuer = ToStdString(m_pIssuer->text().trimmed());
    reference.due = ToStdString(m_pDue->text().trimmed());
    // Either empty or digit groups of four, two and two joined by hyphens. Only the shape is
    // checked, so "9999-99-99" passes.
    static const QRegularExpression kDay(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})?$"));
    // Coverage goes through a local so that a blank field becomes 2, while the two other numbers
    // stay absent when blank.
    std::optional<double> coverage;
    // The checks stop at the first failure; fields already copied into reference are dropped along
    // with it.
    if (!kDay.match(m_pDue->text().trimmed()).hasMatch() || !ReadOptional(m_pPercent, reference.percentOfReading)
        || !ReadOptional(m_pInUnit, reference.inUnit) || !ReadOptional(m_pCoverage, coverage))
        return std::nullopt;
    // A blank coverage field therefore yields 2, the value NumberText shows the next time this
    // reference is edited.
    reference.coverage = coverage.value_or(2);
    return reference;
}

void CReferenceDialog::accept()
{
    // Validation reuses Reference. On failure the dialog stays open with the message, and the user
    // can correct a field and press OK again.
    if (!Reference()) {
        m_pProblem->setText(QText("IDS_LOOPCHECK_REF_BAD"));
        return;
    }
    QDialog::accept();
}
