#include "views/edit_combo_box.h"

#include "views/ctrl_id.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusEvent>

CEditComboBox::CEditComboBox(QAbstractScrollArea& list, int controlId)
    : QComboBox(EditorHost(list)), CInPlaceEditor(*this, list)
{
    SetCtrlId(this, controlId);
    setFont(list.font());
    setGeometry(0, 0, 100, 200);
    hide();
    // activated comes from the user only, never from filling or selecting by program.
    connect(this, &QComboBox::activated, this, [this] { Finish(true); });
    // The popup's window closes on every path (choice, Escape, a click outside), but a choice
    // is reported only after it has closed.
    view()->window()->installEventFilter(this);
}

void CEditComboBox::Open(const QRect& cell, const QStringList& entries, int selected)
{
    Restart();
    clear();
    addItems(entries);
    setCurrentIndex(selected);
    setGeometry(cell);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    showPopup();
}

void CEditComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    OnFocusLost(event->reason());
}

bool CEditComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched == view()->window())
        QMetaObject::invokeMethod(this, &CEditComboBox::OnPopupClosed, Qt::QueuedConnection);
    return QComboBox::eventFilter(watched, event);
}

void CEditComboBox::OnPopupClosed()
{
    // Still shown: the list closed without a choice (a choice has hidden the editor by now).
    if (isVisible() && !view()->window()->isVisible())
        Finish(false);
}
