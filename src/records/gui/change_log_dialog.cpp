/*
 * Builds a read-only table of the change log, with a status line that names the file. The file is
 * read on a QThread that the dialog parents. When that thread finishes, Fill turns the entries
 * into rows, newest first and at most kShownRows, and adds a note about an empty log or skipped
 * lines. CopyText reads back from the table, so it copies exactly what is shown, headers first.
 */
#include "records/gui/change_log_dialog.h"

#include "device/change_items.h"
#include "text/utf8_path.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "views/dialog_units.h"
#include "views/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Looks up a localised string by key in the global resource database and converts it for Qt.
QString Text(const char* key)
{
    return ToQString(g_pResourceDatabase->GetText(key));
}

}  // namespace

CChangeLogDialog::CChangeLogDialog(std::filesystem::path logPath, QWidget* parent)
    : QDialog(parent), m_pTable(new QTableWidget(this)), m_pStatus(new QLabel(this))
{
    setWindowTitle(Text("IDS_LOG_TITLE"));
    // Nine headers; Fill writes nine cells per row in this same order, and column 8, the result,
    // is the one that may get a tooltip.
    const QStringList headers{Text("IDS_LOG_COL_TIME"), Text("IDS_LOG_COL_USER"),   Text("IDS_LOG_COL_PORT"),
                              Text("IDS_LOG_COL_MODEL"), Text("IDS_LOG_COL_KIND"),  Text("IDS_LOG_COL_ITEM"),
                              Text("IDS_LOG_COL_OLD"),   Text("IDS_LOG_COL_NEW"),   Text("IDS_LOG_COL_RESULT")};
    m_pTable->setColumnCount(static_cast<int>(headers.size()));
    m_pTable->setHorizontalHeaderLabels(headers);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->setAccessibleName(windowTitle());
    // The %1 in the localised text becomes the log path as UTF-8; Fill later appends to this text
    // rather than replacing it.
    m_pStatus->setText(Text("IDS_LOG_FILE").replace(QStringLiteral("%1"), ToQString(PathUtf8(logPath))));
    m_pStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pStatus->setAccessibleName(m_pStatus->text());

    auto* copy = new QPushButton(Text("IDS_LOG_COPY"), this);
    auto* close = new QPushButton(Text("IDS_LOG_CLOSE"), this);
    copy->setAutoDefault(false);
    // Close is the default button, so Enter closes the dialog; Copy runs only when clicked or
    // through the Copy shortcut.
    close->setDefault(true);
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(CopyText()); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The standard Copy key sequence clicks the button, so the key and the button share one path
    // to the clipboard.
    connect(new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, copy, &QPushButton::click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pStatus, 1);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTable, 1);
    layout->addLayout(buttons);
    resize(DialogUnits(this, 520, 260));

    // A log of several MiB takes longer to read than the window may wait.
    auto reading = std::make_shared<ChangeLogReading>();
    // The shared_ptr keeps the result alive for both the reader lambda and the finished handler,
    // whichever runs last; the path is moved into the thread.
    QThread* reader = QThread::create([reading, path = std::move(logPath)] { *reading = ReadChangeLog(path); });
    reader->setParent(this);
    // With the dialog as context, Fill runs on the dialog's thread after the reader has written
    // the result, and the connection goes away with the dialog.
    connect(reader, &QThread::finished, this, [this, reading] { Fill(*reading); });
    reader->start();
}

void CChangeLogDialog::Fill(const ChangeLogReading& reading)
{
    std::vector<ChangeLogRow> rows = ChangeLogRows(reading.entries);
    // Reversing puts the last rows of the list first; resize then keeps the first kShownRows, so
    // of 2500 rows the last 1000, reversed, are shown.
    std::reverse(rows.begin(), rows.end());
    rows.resize(std::min<std::size_t>(rows.size(), kShownRows));
    m_pTable->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ChangeLogRow& row = rows[static_cast<std::size_t>(r)];
        const std::string cells[] = {row.time, row.user, row.port,    row.model, row.kind,
                                     row.item, row.oldText, row.newText, row.result};
        for (int c = 0; c < static_cast<int>(std::size(cells)); ++c) {
            auto* item = new QTableWidgetItem(ToQString(cells[c]));
            // Only the result column carries the row's message, as a tooltip, and only when there
            // is one.
            if (c == 8 && !row.message.empty())
                item->setToolTip(ToQString(row.message));
            m_pTable->setItem(r, c, item);
        }
    }
    m_pTable->resizeColumnsToContents();
    // The file's name stays; what there is to say about its lines follows it.
    if (rows.empty())
        m_pStatus->setText(m_pStatus->text() + QLatin1Char('\n') + Text("IDS_LOG_EMPTY"));
    else if (reading.skipped > 0)
        m_pStatus->setText(m_pStatus->text() + QLatin1Char('\n')
                           + ToQString(FormatInserts(g_pResourceDatabase->GetText("IDS_LOG_SKIPPED"),
                                                     {std::to_string(reading.skipped)})));
    // The accessible name is refreshed because the label text may just have grown.
    m_pStatus->setAccessibleName(m_pStatus->text());
    // Until this is emitted the table has no rows.
    emit loaded();
}

QString CChangeLogDialog::CopyText() const
{
    QStringList lines;
    QStringList header;
    for (int c = 0; c < m_pTable->columnCount(); ++c)
        header << m_pTable->horizontalHeaderItem(c)->text();
    lines << header.join(QLatin1Char('\t'));
    // With no row selected every row is copied; otherwise only rows the selection model reports as
    // selected.
    const bool selection = !m_pTable->selectionModel()->selectedRows().isEmpty();
    for (int r = 0; r < m_pTable->rowCount(); ++r) {
        if (selection && !m_pTable->selectionModel()->isRowSelected(r, {}))
            continue;
        QStringList cells;
        for (int c = 0; c < m_pTable->columnCount(); ++c)
            cells << m_pTable->item(r, c)->text();
        lines << cells.join(QLatin1Char('\t'));
    }
    // Cells are joined by tabs and each line ends in a newline, the last one included: a header
    // and two rows give three lines.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
