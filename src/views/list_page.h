#pragma once

#include <QWidget>

class CParameterListCtrl;

// A page hosting one parameter list. Escape cancels an open entry (the page stays), and hiding
// the page closes its editors without a result.
class CListPage : public QWidget {
    Q_OBJECT
public:
    CParameterListCtrl& List() const { return *m_pList; }

protected:
    CListPage(int dialogId, int listId, QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CParameterListCtrl* m_pList;  // owned by this page
};
