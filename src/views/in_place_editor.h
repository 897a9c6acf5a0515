#pragma once

#include "device/observer.h"

#include <Qt>

class QAbstractScrollArea;
class QWidget;

// The parent of a list's in-place editors: the list's own parent, so that each editor is a
// control of the page beside the list. Assistive tools list a view's cells, never the widgets
// on its viewport; there the editors would be out of their reach.
QWidget* EditorHost(QAbstractScrollArea& list);

// The finishing rules the in-place editors of a parameter list share. An editor reports to its
// observers (the list's edit object) once per finish, with or without a committed result.
class CInPlaceEditor : public CObservable {
public:
    bool IsCommitted() const { return m_bCommitted; }

protected:
    // self is the editor's own window; list is the parameter list it edits for.
    CInPlaceEditor(QWidget& self, QWidget& list) : m_self(self), m_list(list) {}

    // Hides the editor, handing the keyboard focus back to the list rather than to whatever
    // control follows, then reports. Nothing may touch the editor after this returns: the
    // list may have reopened it on another row.
    void Finish(bool committed);
    // Losing the focus discards the entry, unless the focus went to a popup the editor opened
    // itself (its drop-down list, its context menu) or the editor is already hidden.
    void OnFocusLost(Qt::FocusReason reason);
    // Prepares the editor for a new entry.
    void Restart() { m_bCommitted = false; }

private:
    QWidget& m_self;
    QWidget& m_list;
    bool m_bCommitted = false;
    bool m_bFinishing = false;
};
