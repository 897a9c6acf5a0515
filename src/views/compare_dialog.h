#pragma once

#include <QDialog>

class CCompareList;
class CParBase;
class QCheckBox;
class QLabel;

// The compare dialog (134): every setting of the model with the device's value beside the
// file's, the differing ones marked, and how many differ. Changes nothing. The device's set
// comes first; both must be of the same model. Ctrl+C copies the rows shown.
class CCompareDialog : public QDialog {
    Q_OBJECT
public:
    enum { DialogId = 134, ListId = 1004, MessageId = 1055, CloseId = 2, DifferencesOnlyId = 1056 };

    CCompareDialog(const CParBase& device, const CParBase& file, QWidget* parent = nullptr);

    CCompareList& List() const { return *m_pList; }
    // The first differing row, -1 when nothing differs.
    int FirstDifference() const { return m_nFirstDifference; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ScrollToFirstDifference();
    void CopyVisibleRows();

    CCompareList* m_pList;          // the widgets are owned by the dialog
    QLabel* m_pMessage;
    QCheckBox* m_pDifferencesOnly;
    int m_nFirstDifference = -1;
    bool m_bShown = false;
};
