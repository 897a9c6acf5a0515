/*
 * Shows one group of a parameter set as rows of hidden id, caption and value, and drives in-place
 * editing through its CParEditWindows member. An entry opens through OpenEditor, the set's
 * BeginEdit and m_edit, and its finish comes back through Update. Update applies the result either
 * directly to the set or, with a device attached, on the device worker, and then refreshes in
 * AfterApply and notifies observers. Editors are hidden on a scroll, width change, group or set
 * change, or row-count change, so that none floats over the wrong cell. With a device attached,
 * opening needs the device lock, and a busy device defers the open to OpenPendingEditor.
 */
#include "views/parameter_list_ctrl.h"

#include "device/comm_interface.h"
#include "device/recorded_edit.h"
#include "model/par_base.h"
#include "model/par_compare.h"
#include "views/device_jobs.h"
#include "views/message_box.h"
#include "views/qt_text.h"
#include "views/wait_cursor.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <optional>

namespace {

// This colour marks the caption column and both cells of heading rows.
const QColor kCaptionColour(100, 255, 150);
// This colour marks value cells that can be edited.
const QColor kEditableColour(255, 255, 180);
const QColor kWindowColour;  // invalid: the palette's own window colour

}  // namespace

CParameterListCtrl::CParameterListCtrl(QWidget* parent) : CReportListCtrl(3, parent)
{
    horizontalHeader()->hide();
    // Column 0 only carries the item id in Qt::UserRole, so it stays hidden.
    setColumnHidden(0, true);
    m_edit.Attach(this);
    m_edit.CreateEditors(*this);
    // Only a click on a value cell opens an editor, on the clicked row.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == ValueColumn)
            RunGuarded(this, [&] { OpenEditor(index.row(), 0); });
    });
    // Any scroll moves the cells away from under an open editor.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { HideEditors(); });
}

CParameterListCtrl::~CParameterListCtrl()
{
    m_edit.Detach(this);
}

void CParameterListCtrl::SetParameterSet(CParBase* pSet)
{
    // Passing the same set again keeps an open entry; a different set closes it.
    if (pSet != m_pSet)
        HideEditors();
    m_pSet = pSet;
}

void CParameterListCtrl::SetGroup(int group)
{
    if (group == m_nGroup)
        return;
    HideEditors();
    m_nGroup = group;
    setAccessibleName(ToQString(SectionName(group)));
}

void CParameterListCtrl::SetLocked(bool locked)
{
    if (locked)
        HideEditors();
    m_bLocked = locked;
    // Makes the next Refresh repaint the whole viewport.
    m_bRewriteAll = true;
    // Row backgrounds change at once to show the new lock state.
    for (int row = 0; row < rowCount(); ++row)
        PaintRow(row);
}

void CParameterListCtrl::Refresh()
{
    const int count = m_pSet != nullptr ? m_pSet->GetItemCount(m_nGroup) : 0;
    // Rows are only added or removed when the count changes; otherwise the texts are updated in
    // place.
    const bool reshaping = count != rowCount();
    if (reshaping) {
        // An editor would float over a different row; the rows change without flicker.
        HideEditors();
        setUpdatesEnabled(false);
        setRowCount(count);
    }
    // m_kinds keeps one entry per row, which PaintRow relies on.
    m_kinds.resize(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        RefreshRow(row, m_pSet->GetItemId(m_nGroup, row));
    if (reshaping)
        setUpdatesEnabled(true);
    if (m_bRewriteAll)
        viewport()->update();
    m_bRewriteAll = false;
    FitColumns();
}

void CParameterListCtrl::RefreshRow(int row, int id)
{
    SetCellText(row, 0, QString());
    // The id is written only when it differs, so a row with an unchanged id keeps its data as it
    // is.
    if (item(row, 0)->data(Qt::UserRole) != id)
        item(row, 0)->setData(Qt::UserRole, id);
    SetCellText(row, CaptionColumn, ToQString(m_pSet->GetItemCaption(id)));
    SetCellText(row, ValueColumn, ToQString(m_pSet->ShownValue(id)));
    m_kinds[static_cast<std::size_t>(row)] = m_pSet->GetEditKind(id);
    PaintRow(row);
}

void CParameterListCtrl::PaintRow(int row)
{
    // Ids at or above PAR_FIRST_HEADING_ID are headings, and both their cells take the caption
    // colour.
    const bool heading = ItemIdOfRow(row) >= PAR_FIRST_HEADING_ID;
    // A row beyond m_kinds, which happens before Refresh has sized it, is treated as editable.
    const bool readOnly = static_cast<std::size_t>(row) < m_kinds.size()
                          && m_kinds[static_cast<std::size_t>(row)] == PAR_KIND_READ_ONLY;
    SetCellBackground(row, CaptionColumn, kCaptionColour);
    if (heading)
        SetCellBackground(row, ValueColumn, kCaptionColour);
    else
        SetCellBackground(row, ValueColumn, readOnly || m_bLocked ? kWindowColour : kEditableColour);
}

void CParameterListCtrl::Clear()
{
    HideEditors();
    setRowCount(0);
    m_kinds.clear();
}

void CParameterListCtrl::OpenEditor(int row, char32_t firstChar)
{
    if (m_bLocked || m_pSet == nullptr)
        return;
    // A row of -1 means the selected row; with nothing selected, no editor opens.
    if (row < 0)
        row = SelectedRow();
    if (row < 0 || row >= rowCount())
        return;
    const QRect cell = visualRect(model()->index(row, ValueColumn));
    // Converts to CRect's exclusive right and bottom. A cell at (0, 40) of 120 by 20 becomes {0,
    // 40, 120, 60}.
    m_edit.CellRect = CRect{cell.left(), cell.top(), cell.left() + cell.width(), cell.top() + cell.height()};
    m_nCurrentItem = ItemIdOfRow(row);
    m_edit.SetItemName(item(row, CaptionColumn)->text());
    // A worker may be filling a device-side set; opening reads the item's value.
    std::unique_lock<std::recursive_mutex> lock;
    if (m_pDevice != nullptr) {
        // TryLock does not wait. While the device is busy only the latest request is remembered,
        // and a single wait cursor is shown until it is served.
        lock = m_pDevice->TryLock();
        if (!lock.owns_lock()) {
            m_pendingOpen = PendingOpen{row, firstChar};
            if (!m_pPendingWait)
                m_pPendingWait = std::make_unique<CWaitCursor>();
            return;
        }
    }
    // A successful open cancels any pending request and removes its wait cursor.
    m_pendingOpen.reset();
    m_pPendingWait.reset();
    m_pSet->BeginEdit(m_nCurrentItem, m_edit, firstChar);
}

void CParameterListCtrl::OpenPendingEditor()
{
    if (!m_pendingOpen)
        return;
    // Copied and cleared before opening, because OpenEditor may store a new pending request.
    const PendingOpen pending = *m_pendingOpen;
    m_pendingOpen.reset();
    m_pPendingWait.reset();
    // A request is dropped if the list was hidden meanwhile or its row no longer exists.
    if (isVisible() && pending.row < rowCount())
        RunGuarded(this, [&] { OpenEditor(pending.row, pending.firstChar); });
}

void CParameterListCtrl::FitHeight()
{
    // From the frame, not the viewport: a hidden list gets its viewport resized only when shown.
    const int chrome = 2 * frameWidth();
    // At least one row is kept. For example, a height of 205, a frame of 2 and rows of 20 give 10
    // rows, and the list becomes 202 high.
    const int rows = std::max(1, (height() - chrome) / RowHeight());
    resize(width(), chrome + rows * RowHeight());
}

int CParameterListCtrl::ItemIdOfRow(int row) const
{
    const QTableWidgetItem* cell = item(row, 0);
    // A row without a cell yields -1.
    return cell != nullptr ? cell->data(Qt::UserRole).toInt() : -1;
}

void CParameterListCtrl::Update(CObservable* source)
{
    if (source != static_cast<CObservable*>(&m_edit))
        return;
    // A list locked or emptied since the editor opened takes no result.
    const bool committed = m_edit.Result != CParEdit::ResultNone && !m_bLocked && m_pSet != nullptr;
    // A cancelled or refused result never moves to another row.
    const int moveCode = committed ? m_edit.MoveCode : CParEdit::MoveStay;
    RunGuarded(this, [&] {
        if (committed) {
            ApplyResult();
            setFocus(Qt::OtherFocusReason);
        }
        viewport()->update();
        if (moveCode != CParEdit::MoveStay)
            MoveAndReopen(moveCode);
    });
}

void CParameterListCtrl::ApplyResult()
{
    if (m_pDevice != nullptr) {
        ApplyResultOnDevice();
        return;
    }
    std::string rejection;
    try {
        m_pSet->ApplyEdit(m_nCurrentItem, m_edit);
    } catch (const std::exception& e) {
        rejection = e.what();
    }
    AfterApply(rejection);
}

void CParameterListCtrl::ApplyResultOnDevice()
{
    // The worker gets its own copy of the result fields, so reopening an editor meanwhile cannot
    // change what is applied.
    CParEdit result;
    result.Result = m_edit.Result;
    result.ChoiceIndex = m_edit.ChoiceIndex;
    result.Text = m_edit.Text;
    // Shared between the worker, which writes the rejection, and the completion handler, which
    // reads it after this call has returned.
    auto rejection = std::make_shared<std::string>();
    m_pDevice->Run(
        this,
        [set = m_pSet, item = m_nCurrentItem, result, rejection](CCommInterface& comm) {
            try {
                ApplyEditToDevice(*set, comm, item, result);
            } catch (const std::exception& e) {
                *rejection = e.what();
            }
        },
        [this, rejection](std::exception_ptr) { AfterApply(*rejection); });
}

void CParameterListCtrl::AfterApply(const std::string& rejection)
{
    // Shows what the set holds now: the new value, or the old one after a rejection. A worker
    // reading the device's set now refreshes the list itself when it is done.
    std::unique_lock<std::recursive_mutex> lock;
    if (m_pDevice != nullptr)
        lock = m_pDevice->TryLock();
    if (m_pDevice == nullptr || lock.owns_lock())
        Refresh();
    // The lock is released before the message box, so it is not held while the box waits.
    lock = {};
    if (!rejection.empty())
        ShowMessage(this, rejection, MessageIcon::None);
    // Observers, such as the page's button, react to the applied edit.
    NotifyObservers();
    // Set after the Refresh, so the next Refresh repaints the whole viewport.
    m_bRewriteAll = true;
}

void CParameterListCtrl::MoveAndReopen(int moveCode)
{
    const int selected = SelectedRow();
    if (selected < 0 || rowCount() == 0)
        return;
    // For example, row 4 with MoveNext targets row 5. On the last row the clamp keeps the same
    // row, and any other code gives a step of 0.
    const int step = moveCode == CParEdit::MoveNext ? 1 : moveCode == CParEdit::MovePrevious ? -1 : 0;
    const int target = std::clamp(selected + step, 0, rowCount() - 1);
    setCurrentCell(target, ValueColumn);
    scrollTo(model()->index(target, ValueColumn));
    // -1 opens the editor on the row just selected.
    OpenEditor(-1, 0);
}

int CParameterListCtrl::SelectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    // With several rows selected, the lowest row number wins.
    return std::min_element(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) {
               return a.row() < b.row();
           })->row();
}

void CParameterListCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        RunGuarded(this, [&] { OpenEditor(-1, 0); });
        event->accept();
        return;
    }
    const QString text = event->text();
    // The key must give a printable character with no Ctrl, Alt or Meta held; Shift is allowed.
    // That character seeds the editor.
    const bool typed = !text.isEmpty() && text.at(0).isPrint()
                       && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (typed) {
        RunGuarded(this, [&] { OpenEditor(-1, text.toUcs4().front()); });
        // When no editor opened (the list is locked, the item refuses, or the open is pending),
        // the key goes on to the base class.
        if (IsEditing()) {
            event->accept();
            return;
        }
    }
    CReportListCtrl::keyPressEvent(event);
}

void CParameterListCtrl::resizeEvent(QResizeEvent* event)
{
    CReportListCtrl::resizeEvent(event);
    // Only a width change hides the editors, since the column widths follow the viewport's width.
    if (event->size().width() != event->oldSize().width())
        HideEditors();
}

void CParameterListCtrl::FitColumns()
{
    const int width = viewport()->width();
    setColumnWidth(CaptionColumn, width / 2);
    // The value column takes any odd pixel: a width of 301 gives 150 and 151.
    setColumnWidth(ValueColumn, width - width / 2);
}
