/*
 * Builds and runs the linearisation table dialog, where a graph and a read-only list show the same
 * points. Open File, Save File and a dropped file exchange those points with a table file on disk.
 * The points live in m_table in fixed-point units, and each change goes through Redraw, which
 * scales them for the graph and refills the list. ImportFile reads into a separate CTableFile and
 * assigns only after Read returns, so a file that throws leaves the shown table unchanged.
 */
#include "table/gui/table_file_dialog.h"

#include "monitor/gui/graph.h"
#include "text/number_text.h"
#include "text/resource_database.h"
#include "views/ctrl_id.h"
#include "views/dialog_units.h"
#include "views/dropped_file.h"
#include "views/file_prompt.h"
#include "views/gui_texts.h"
#include "views/message_box.h"
#include "views/qt_text.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// 10000 fixed units make 1 %, so the table's highest value, 1050000, draws at 105.
constexpr double kFixedOne = 10000.0;
// Both axes span -7 to 107, two units past the table's limits of -5 % and 105 %.
constexpr double kViewLow = -7.0;
constexpr double kViewHigh = 107.0;

QPushButton* Button(QWidget* dialog, int id, const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), dialog);
    SetCtrlId(button, id);
    return button;
}

// A point as the table file writes it: percent with two decimals, the fraction dropped.
QString PercentText(double fixedPoint)
{
    // trunc drops only fractions of a fixed unit before the int cast; FormatFixed then cuts to two
    // decimals, so 123456 shows as 12.34.
    return ToQString(FormatFixed(static_cast<int>(std::trunc(fixedPoint)), 2));
}

QString GuiTextOr(int controlId, const char* fallback)
{
    const std::string text = g_pResourceDatabase->GetGuiText(CTableFileDialog::kDialogId, controlId);
    // An empty text from the database gives way to the fallback caption.
    return text.empty() ? QString::fromUtf8(fallback) : ToQString(text);
}

}  // namespace

CTableFileDialog::CTableFileDialog(QWidget* parent)
    : QDialog(parent),
      m_pGraph(new CGraph(this)),
      m_pPoints(new QTableWidget(0, 2, this)),
      m_pOpen(Button(this, kOpenId, "Open File")),
      m_pSave(Button(this, kSaveId, "Save File"))
{
    SetDialogId(this, kDialogId);
    SetCtrlId(m_pGraph, kGraphId);
    SetCtrlId(m_pPoints, kPointListId);
    QPushButton* ok = Button(this, 1, "OK");
    QPushButton* cancel = Button(this, 2, "Cancel");
    ok->setDefault(true);
    setAcceptDrops(true);
    BuildLayout(ok, cancel);
    ApplyGuiTexts(kDialogId, this);
    // Read after ApplyGuiTexts, so any window title it set is used here.
    m_pGraph->setAccessibleName(windowTitle());
    m_pPoints->setAccessibleName(windowTitle());
    m_pPoints->setHorizontalHeaderLabels({GuiTextOr(kXHeaderId, "X (%)"), GuiTextOr(kYHeaderId, "Y (%)")});

    CGraphModel& model = m_pGraph->Model();
    // Negative X is allowed because table points go down to -5 %.
    model.SetDrawMode(GraphDrawMode::BucketLine);
    model.SetLabelMargins(true);
    model.SetNegativeX(true);
    model.SetViewRange(kViewLow, kViewHigh, kViewLow, kViewHigh);
    // Draws the empty table, so the graph and the list agree before SetPoints is called.
    Redraw();

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Open and Save run inside RunGuarded with the dialog, as the drop handler does.
    connect(m_pOpen, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { OnOpenFile(); }); });
    connect(m_pSave, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { OnSaveFile(); }); });
}

void CTableFileDialog::BuildLayout(QPushButton* ok, QPushButton* cancel)
{
    m_pGraph->setMinimumSize(DialogUnits(this, 276, 216));
    m_pGraph->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The list only displays points; they change only through files, so editing is off.
    m_pPoints->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pPoints->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pPoints->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pPoints->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pPoints->setFixedWidth(DialogUnitsX(this, 112));
    auto* buttons = new QVBoxLayout;
    // A gap after Cancel separates OK and Cancel from the file buttons; the stretch added
    // afterwards keeps all four at the top.
    for (QPushButton* button : {ok, cancel, m_pOpen, m_pSave}) {
        button->setMinimumWidth(DialogUnitsX(this, 50));
        buttons->addWidget(button);
        if (button == cancel)
            buttons->addSpacing(DialogUnitsY(this, 14));
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(DialogUnitsX(this, 5), DialogUnitsY(this, 5), DialogUnitsX(this, 5), DialogUnitsY(this, 5));
    layout->addWidget(m_pGraph, 1);
    layout->addWidget(m_pPoints);
    layout->addLayout(buttons);
}

// Vectors of unequal length are stored as given; Redraw and FillPointList show only their common
// prefix.
void CTableFileDialog::SetPoints(std::vector<double> x, std::vector<double> y)
{
    m_table.X = std::move(x);
    m_table.Y = std::move(y);
    Redraw();
}

void CTableFileDialog::Redraw()
{
    CGraphModel& model = m_pGraph->Model();
    model.Clear();
    // Only the first min(X, Y) pairs are drawn, e.g. 505000 fixed units plot at 50.5.
    const std::size_t count = std::min(m_table.X.size(), m_table.Y.size());
    for (std::size_t i = 0; i < count; ++i)
        model.AddPoint(m_table.X[i] / kFixedOne, m_table.Y[i] / kFixedOne);
    FillPointList();
    // The graph paints opaquely: a repaint of the dialog alone would leave its old picture.
    m_pGraph->update();
}

void CTableFileDialog::FillPointList()
{
    const std::size_t count = std::min(m_table.X.size(), m_table.Y.size());
    // setRowCount drops the rows past count, and setItem replaces each cell's item; the table owns
    // the items.
    m_pPoints->setRowCount(static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const int row = static_cast<int>(i);
        for (const auto& [column, value] : {std::pair{0, m_table.X[i]}, std::pair{1, m_table.Y[i]}}) {
            auto* item = new QTableWidgetItem(PercentText(value));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_pPoints->setItem(row, column, item);
        }
    }
}

void CTableFileDialog::OnOpenFile()
{
    std::string path;
    // Cancelling the prompt leaves the table untouched.
    if (PromptOpenFile(ToStdString(m_pOpen->text()), "txt", g_pResourceDatabase->GetMessageText("IDS_TABLE"), this,
                       path))
        ImportFile(path);
}

void CTableFileDialog::ImportFile(const std::string& path)
{
    // Read into a local object so that m_table changes only once Read has returned without
    // throwing.
    CTableFile read;
    read.Read(path);
    m_table.X = std::move(read.X);
    m_table.Y = std::move(read.Y);
    Redraw();
}

void CTableFileDialog::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying a local file are accepted, so other drops never reach dropEvent.
    if (!DroppedLocalFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CTableFileDialog::dropEvent(QDropEvent* event)
{
    const QString path = DroppedLocalFile(event->mimeData());
    if (path.isEmpty())
        return;
    // The queued call holds its own copy of the path and has the dialog as its timer context, so
    // it does not run if the dialog is destroyed first.
    event->acceptProposedAction();
    // A message about a bad file waits until the drag has ended.
    QTimer::singleShot(0, this, [this, file = ToStdString(path)] { RunGuarded(this, [&] { ImportFile(file); }); });
}

void CTableFileDialog::OnSaveFile()
{
    std::string path;
    if (!PromptSaveFile(ToStdString(m_pSave->text()), "txt", g_pResourceDatabase->GetMessageText("IDS_TABLE"), this,
                        path))
        return;
    // Write throws on failure; the dialog's table is the same either way.
    m_table.Write(path);
}
