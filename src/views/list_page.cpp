/*
 * Sets up a page that owns one parameter list, tagging both with their ids for relabelling. The
 * list's editors close on Escape and whenever the page hides.
 */
#include "views/list_page.h"

#include "views/ctrl_id.h"
#include "views/parameter_list_ctrl.h"

#include <QKeyEvent>

CListPage::CListPage(int dialogId, int listId, QWidget* parent) : QWidget(parent), m_pList(new CParameterListCtrl(this))
{
    SetDialogId(this, dialogId);
    SetCtrlId(m_pList, listId);
}

void CListPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_pList->HideEditors();
        // Accepting stops Escape from travelling on to the parent widgets.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CListPage::hideEvent(QHideEvent* event)
{
    m_pList->HideEditors();
    QWidget::hideEvent(event);
}
