/*
 * Builds the compare dialog: the list, a summary label, the "Differences only" box and Close. The
 * two sets go through CompareSets, and the resulting rows feed both the summary text and the list.
 * The window is sized to the list's full width and then capped to the screen. After the first
 * show, and again whenever the filter changes, the list is scrolled to the first differing row.
 * Ctrl+C copies the text of the rows currently listed.
 */
#include "views/compare_dialog.h"

#include "model/par_compare.h"
#include "views/compare_list.h"
#include "views/ctrl_id.h"
#include "views/dialog_units.h"
#include "views/gui_texts.h"
#include "views/qt_text.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

CCompareDialog::CCompareDialog(const CParBase& device, const CParBase& file, QWidget* parent)
    : QDialog(parent),
      m_pList(new CCompareList(this)),
      m_pMessage(new QLabel(QStringLiteral("##"), this)),
      m_pDifferencesOnly(new QCheckBox(QStringLiteral("Differences only"), this))
{
    setWindowTitle(QStringLiteral("Compare Results."));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // The ids let texts and lookups by id (FindCtrl) reach these controls.
    SetCtrlId(m_pList, ListId);
    SetCtrlId(m_pMessage, MessageId);
    SetCtrlId(m_pDifferencesOnly, DifferencesOnlyId);
    SetCtrlId(close, CloseId);
    // Close is the default button and rejects, so Enter closes the dialog just as Escape does;
    // nothing here accepts it.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pMessage, 1);
    bottom->addWidget(m_pDifferencesOnly);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList, 1);
    layout->addLayout(bottom);
    ApplyGuiTexts(DialogId, this);
    // Read after ApplyGuiTexts, so the list is named by whatever title that call leaves.
    m_pList->setAccessibleName(windowTitle());

    std::vector<CCompareRow> rows = CompareSets(device, file);
    // The summary is computed before the rows are moved into the list; rows must not be read after
    // the std::move below.
    m_pMessage->setText(ToQString(CompareSummary(rows)));
    m_pList->Fill(std::move(rows));
    // Taken while every row is listed, so this is an index into the full list; it is not updated
    // when the filter changes.
    m_nFirstDifference = m_pList->FirstDifferingRow();
    // Wide enough for every column's longest text, as far as the screen allows; resizable.
    setSizeGripEnabled(true);
    const QMargins margins = layout->contentsMargins();
    // The width is raised to the list's FullWidth plus the layout margins, then capped per
    // dimension at the screen. Example: 390 units of 585 px against a FullWidth of 700 with 11 px
    // margins gives 722.
    QSize size = DialogUnits(this, 390, 294);
    size.setWidth(std::max(size.width(), m_pList->FullWidth() + margins.left() + margins.right()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    resize(size);

    connect(m_pDifferencesOnly, &QCheckBox::toggled, this, [this](bool only) {
        m_pList->ShowDifferencesOnly(only);
        // Toggling rebuilds the rows, so the scroll position is set again.
        ScrollToFirstDifference();
    });
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    // The shortcut's default context is the dialog's window, so it fires whichever child has the
    // focus.
    connect(copy, &QShortcut::activated, this, &CCompareDialog::CopyVisibleRows);
}

void CCompareDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only now has the list its size, so scrolling lands where it should.
    if (!m_bShown) {
        // The flag keeps later shows, after a hide, from scrolling again.
        m_bShown = true;
        ScrollToFirstDifference();
    }
}

void CCompareDialog::ScrollToFirstDifference()
{
    // From the bottom up, so the first difference ends at the top with the rest below it.
    const int first = m_pList->FirstDifferingRow();
    // A -1 would give an invalid index, so nothing scrolls when no row differs.
    if (first < 0)
        return;
    m_pList->scrollToBottom();
    m_pList->scrollTo(m_pList->model()->index(first, 0));
}

void CCompareDialog::CopyVisibleRows()
{
    // Only listed rows are copied, so with "Differences only" checked the clipboard gets only the
    // differing rows.
    QGuiApplication::clipboard()->setText(m_pList->VisibleRowsText());
}
