#pragma once

#include "views/in_place_editor.h"

#include <QComboBox>

class QAbstractScrollArea;
class QRect;

// The in-place drop-down editor (control 10001). Choosing an entry commits; closing the list
// without a choice, or losing the focus to anything but its own list, discards.
class CEditComboBox : public QComboBox, public CInPlaceEditor {
    Q_OBJECT
public:
    enum { ControlId = 10001 };

    // Created hidden beside the list (EditorHost).
    CEditComboBox(QAbstractScrollArea& list, int controlId = ControlId);

    // Lays the editor over cell (its parent's coordinates) with entries, selects entry selected
    // (-1 for none), gives it the focus and drops its list down.
    void Open(const QRect& cell, const QStringList& entries, int selected);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPopupClosed();
};
