/*
 * Lays a line edit over a list cell and maps keys to commits with a move code. Losing the focus is
 * handed to CInPlaceEditor.
 */
#include "views/edit_text.h"

#include "model/par_edit.h"
#include "views/ctrl_id.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QKeyEvent>

CEditText::CEditText(QAbstractScrollArea& list) : QLineEdit(EditorHost(list)), CInPlaceEditor(*this, list)
{
    SetCtrlId(this, ControlId);
    setFont(list.font());
    setGeometry(0, 0, 100, 100);
    hide();
}

void CEditText::Open(const QRect& cell, const QString& text, char32_t firstChar)
{
    Restart();
    // Reset here, so an entry does not keep the Down or Up of an earlier one.
    m_nMoveCode = CParEdit::MoveStay;
    setGeometry(cell);
    setText(text);
    show();
    raise();
    selectAll();
    setFocus(Qt::OtherFocusReason);
    if (firstChar != 0) {
        // Typed as the user would, so the character replaces the selection (and Enter commits).
        const Qt::Key key = firstChar == U'\r' ? Qt::Key_Return : Qt::Key_unknown;
        QKeyEvent typed(QEvent::KeyPress, key, Qt::NoModifier, QString::fromUcs4(&firstChar, 1));
        QCoreApplication::sendEvent(this, &typed);
    }
}

void CEditText::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Commit(CParEdit::MoveStay); break;
    case Qt::Key_Down: Commit(CParEdit::MoveNext); break;
    case Qt::Key_Up: Commit(CParEdit::MovePrevious); break;
    // Left to the list, these would scroll it and so throw the entry away.
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: break;
    default: QLineEdit::keyPressEvent(event); return;
    }
    // Accepting the event keeps these keys from reaching the list.
    event->accept();
}

void CEditText::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    OnFocusLost(event->reason());
}

void CEditText::Commit(int moveCode)
{
    // The move code is stored before Finish, so it is already set while Finish runs.
    m_nMoveCode = moveCode;
    Finish(true);
}
