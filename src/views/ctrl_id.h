#pragma once

#include <QObject>
#include <QWidget>

// Controls keep the numeric ids of their dialog templates, so texts, handlers and tests
// address them by id. A page that relabels itself carries its own dialog id.
void SetCtrlId(QWidget* control, int id);
int CtrlId(const QObject* object);  // 0 when the object has none

void SetDialogId(QWidget* page, int dialogId);
int DialogId(const QObject* object);  // 0 when the object has none

// The first descendant of root with the control id, or nullptr. Ids repeat across pages,
// so search from the page that owns the control.
QWidget* FindCtrlWidget(const QWidget* root, int id);

template <class T = QWidget>
T* FindCtrl(const QWidget* root, int id)
{
    return qobject_cast<T*>(FindCtrlWidget(root, id));
}
