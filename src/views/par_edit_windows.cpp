/*
 * Implements the edit object that opens one of three in-place editors over a list cell and turns
 * that editor's finish into a result for the list. CreateEditors must run before any open or hide.
 * An Open method places an editor over the cell and sets m_bOpen. Update then copies the finished
 * editor's text or choice into the CParEdit fields once, clearing m_bOpen before notifying the
 * list. HideEditors clears m_bOpen first, so an editor closed from outside yields no result.
 */
#include "views/par_edit_windows.h"

#include "views/edit_bitmap_combo_box.h"
#include "views/edit_combo_box.h"
#include "views/edit_text.h"
#include "views/qt_text.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QRect>

#include <algorithm>

namespace {

// A cell of the list's viewport in the coordinates of the editors' parent.
QRect EditorRect(const QAbstractScrollArea& list, const QWidget& editor, const CRect& r)
{
    // CRect's right and bottom are exclusive, while QRect's corner point is inclusive. For
    // example, left 10 and right 110 give a width of 100.
    const QRect cell(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    // The editors sit beside the list rather than on its viewport, so the cell is shifted by the
    // viewport origin's position in the editor's parent.
    return cell.translated(list.viewport()->mapTo(editor.parentWidget(), QPoint(0, 0)));
}

}  // namespace

CParEditWindows::CParEditWindows()
{
    SetEditors(this);
}

CParEditWindows::~CParEditWindows()
{
    // The list's parent owns the editors too: whichever of the two goes first, no editor is
    // left reporting to this object.
    auto drop = [this](auto& editor) {
        // The QPointer is null once the parent has deleted the editor, so only live editors are
        // detached and deleted.
        if (editor) {
            editor->Detach(this);
            delete editor.data();
        }
    };
    drop(m_pText);
    drop(m_pChoice);
    drop(m_pBitmapChoice);
}

void CParEditWindows::CreateEditors(QAbstractScrollArea& list)
{
    m_pList = &list;
    m_pChoice = new CEditComboBox(list);
    m_pBitmapChoice = new CEditBitmapComboBox(list);
    m_pText = new CEditText(list);
    m_pChoice->Attach(this);
    m_pBitmapChoice->Attach(this);
    m_pText->Attach(this);
}

void CParEditWindows::HideEditors()
{
    if (m_pList == nullptr)
        return;
    // Cleared before hiding, so any finish reported during the hide is dropped by Update.
    m_bOpen = false;
    const QWidget* focus = QApplication::focusWidget();
    const std::array<QWidget*, 3> editors = Editors();
    // Checked before anything is hidden, while the focus is still in place. isAncestorOf also
    // covers focus on an editor's inner child.
    const bool hadFocus = IsEditing() && focus != nullptr &&
                          std::any_of(editors.begin(), editors.end(), [focus](const QWidget* editor) {
                              return editor == focus || editor->isAncestorOf(focus);
                          });
    // Open drop-down lists are closed before their combos are hidden.
    m_pChoice->hidePopup();
    m_pBitmapChoice->hidePopup();
    // Hidden editors ignore their focus loss, so nothing is reported.
    m_pChoice->hide();
    m_pBitmapChoice->hide();
    m_pText->hide();
    // The focus returns to the list only if an editor held it; focus elsewhere is left alone.
    if (hadFocus)
        m_pList->setFocus(Qt::OtherFocusReason);
}

bool CParEditWindows::IsEditing() const
{
    return m_pList != nullptr && (m_pText->isVisible() || m_pChoice->isVisible() || m_pBitmapChoice->isVisible());
}

void CParEditWindows::SetItemName(const QString& name)
{
    for (QWidget* editor : Editors())
        editor->setAccessibleName(name);
    // On Linux a drop-down's accessible name is its current entry; its description carries the item.
    for (CEditComboBox* choice : std::initializer_list<CEditComboBox*>{m_pChoice, m_pBitmapChoice}) {
        choice->setAccessibleDescription(name);
        choice->view()->setAccessibleName(name);
    }
}

std::array<QWidget*, 3> CParEditWindows::Editors() const
{
    return {m_pText, m_pChoice, m_pBitmapChoice};
}

void CParEditWindows::OpenTextEditor(const CRect& cell, const std::string& text, char32_t firstChar)
{
    // The drop-down is hidden first, so it does not stay showing beside the text editor over the
    // cell.
    m_pChoice->hide();
    m_bOpen = true;
    m_pText->Open(EditorRect(*m_pList, *m_pText, cell), ToQString(text), firstChar);
}

void CParEditWindows::OpenChoiceEditor(const CRect& cell, const std::vector<std::string>& entries, int selected)
{
    m_pText->hide();
    QStringList texts;
    for (const std::string& entry : entries)
        texts.append(ToQString(entry));
    m_bOpen = true;
    m_pChoice->Open(EditorRect(*m_pList, *m_pChoice, cell), texts, selected);
}

void CParEditWindows::Update(CObservable* source)
{
    // A finish that arrives while no entry is open, for example after HideEditors, is ignored.
    if (!m_bOpen)
        return;
    if (source == m_pText) {
        Text = ToStdString(m_pText->text());
        Result = m_pText->IsCommitted() ? ResultText : ResultNone;
        // Only a committed text entry moves; a cancelled entry stays on its row.
        MoveCode = m_pText->IsCommitted() ? m_pText->MoveCode() : MoveStay;
    } else if (source == m_pChoice || source == m_pBitmapChoice) {
        const CEditComboBox* choice = source == m_pChoice ? m_pChoice : m_pBitmapChoice;
        ChoiceIndex = choice->currentIndex();
        // A choice never moves to another row.
        MoveCode = MoveStay;
        Result = choice->IsCommitted() ? ResultChoice : ResultNone;
    } else {
        return;
    }
    // Cleared before notifying, because the list may reopen an editor from its handler, which sets
    // m_bOpen again.
    m_bOpen = false;
    NotifyObservers();
}
