#pragma once

#include "table/table_file.h"

#include <QDialog>

#include <string>
#include <vector>

class CGraph;
class QPushButton;
class QTableWidget;

// The linearisation table dialog (dialog 141): the table's curve in percent and its points,
// exchanged with a table file. The caller hands in the points and reads them back after OK.
class CTableFileDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 141;
    static constexpr int kGraphId = 1038;
    static constexpr int kOpenId = 1029;
    static constexpr int kSaveId = 1030;
    static constexpr int kPointListId = 1103;
    static constexpr int kXHeaderId = 1104;
    static constexpr int kYHeaderId = 1105;

    explicit CTableFileDialog(QWidget* parent = nullptr);

    // Points in fixed-point units (value × 10000), as the parameter set stores them.
    void SetPoints(std::vector<double> x, std::vector<double> y);
    const CTableFile& Table() const { return m_table; }
    CGraph& Graph() { return *m_pGraph; }

    void OnOpenFile();
    void OnSaveFile();
    // Replaces the table by a table file's; a failure leaves it as it was.
    void ImportFile(const std::string& path);

protected:
    // A table file dropped on the dialog is imported as Open File would.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildLayout(QPushButton* ok, QPushButton* cancel);
    void Redraw();
    void FillPointList();

    CTableFile m_table;
    CGraph* m_pGraph;
    QTableWidget* m_pPoints;
    QPushButton* m_pOpen;
    QPushButton* m_pSave;
};
