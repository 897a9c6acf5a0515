#pragma once

#include "records/certificate.h"

#include <QDialog>

class QLabel;
class QLineEdit;

// Adds or edits one reference instrument of the list the settings keep.
class CReferenceDialog : public QDialog {
    Q_OBJECT
public:
    CReferenceDialog(const ReferenceInstrument& reference, QWidget* parent);

    // What the fields hold; nothing while a number or the due date is not one.
    std::optional<ReferenceInstrument> Reference() const;

    void accept() override;

private:
    QLineEdit* m_pName;
    QLineEdit* m_pSerial;
    QLineEdit* m_pCertificate;
    QLineEdit* m_pIssuer;
    QLineEdit* m_pDue;
    QLineEdit* m_pPercent;
    QLineEdit* m_pInUnit;
    QLineEdit* m_pCoverage;
    QLabel* m_pProblem;
};
