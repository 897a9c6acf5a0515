#pragma once

#include "views/in_place_editor.h"

#include <QLineEdit>

class QAbstractScrollArea;
class QRect;

// The in-place text editor (control 10000). Enter commits and stays; Down and Up commit and ask
// the list to go on to the next or previous row; Page Up and Page Down do nothing; losing the
// focus discards the entry.
class CEditText : public QLineEdit, public CInPlaceEditor {
    Q_OBJECT
public:
    enum { ControlId = 10000 };

    // Created hidden beside the list (EditorHost).
    explicit CEditText(QAbstractScrollArea& list);

    // Lays the editor exactly over cell (its parent's coordinates) with text, all of it selected and
    // focused; a firstChar other than 0 is then typed into it.
    void Open(const QRect& cell, const QString& text, char32_t firstChar);
    int MoveCode() const { return m_nMoveCode; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Commit(int moveCode);

    int m_nMoveCode = 0;
};
