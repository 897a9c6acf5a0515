#include "views/in_place_editor.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QWidget>

QWidget* EditorHost(QAbstractScrollArea& list)
{
    return list.parentWidget() != nullptr ? list.parentWidget() : list.viewport();
}

namespace {

// Whether the focus sits in a window the editor opened itself: its popups are its children
// but separate windows, so QWidget::isAncestorOf does not see them.
bool HoldsFocus(const QWidget& editor)
{
    for (const QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget())
        if (w == &editor)
            return true;
    return false;
}

}  // namespace

void CInPlaceEditor::Finish(bool committed)
{
    m_bCommitted = committed;
    if (m_self.isVisible()) {
        m_bFinishing = true;
        // With a popup just closed the focus may be in the popup still, or nowhere yet.
        if (HoldsFocus(m_self) || QApplication::focusWidget() == nullptr)
            m_list.setFocus(Qt::OtherFocusReason);
        m_self.hide();
        m_bFinishing = false;
    }
    NotifyObservers();
}

void CInPlaceEditor::OnFocusLost(Qt::FocusReason reason)
{
    if (m_bFinishing || reason == Qt::PopupFocusReason || !m_self.isVisible() || HoldsFocus(m_self))
        return;
    Finish(false);
}
