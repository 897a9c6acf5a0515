#pragma once

#include "records/change_log.h"

#include <QDialog>

#include <filesystem>

class QLabel;
class QTableWidget;

// The latest entries of the change log, newest first, read-only. The file is read on a thread
// of its own; Copy (and Ctrl+C) puts the selected rows, or all, on the clipboard as tab-separated text.
class CChangeLogDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShownRows = 1000;

    CChangeLogDialog(std::filesystem::path logPath, QWidget* parent);

    QTableWidget* Table() const { return m_pTable; }
    // The rows as they would be copied (all of them when none is selected).
    QString CopyText() const;

signals:
    void loaded();

private:
    void Fill(const ChangeLogReading& reading);

    QTableWidget* m_pTable;
    QLabel* m_pStatus;
};
