#pragma once

#include <QObject>
#include <QWidget>

// Controls keep the numeric ids of their dialog templates, so texts, handlers and tests
// address them by id. A page that relabels itself carries its own dialog id.
void SetCtrlId(QWidget* control, int id);
int CtrlId(const QObject* object);  // 0 when the object has none

void SetDialogId(QWidget* page, int dialogId);
int DialogId(const QObject* object);  // 0 when the object has none

// The first control of root's own dialog with the id, or nullptr. Ids repeat across pages, so
// the search does not enter child pages with their own dialog id: search from the page itself.
QWidget* FindCtrlWidget(const QWidget* root, int id);

template <class T = QWidget>
T* FindCtrl(const QWidget* root, int id)
{
    return qobject_cast<T*>(FindCtrlWidget(root, id));
}
