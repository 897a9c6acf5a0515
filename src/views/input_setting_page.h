#pragma once

#include "device/observer.h"
#include "views/list_page.h"

class CParBase;
class QPushButton;

// The file-side page (dialog 132): one always editable parameter list (control 1048) whose
// group follows the file-side tab, and the group command button 1072 that the set may offer
// for the shown group (the linearisation tables open their table dialog with it). The list
// is trimmed to whole rows above the button, or down to the button's bottom edge without it.
class CInputSettingPage : public CListPage, public CObserver {
    Q_OBJECT
public:
    enum { DialogId = 132, ListId = 1048, GroupButtonId = 1072 };

    explicit CInputSettingPage(QWidget* parent = nullptr);
    ~CInputSettingPage() override;

    // Shows group of pSet (not owned); called whenever the file-side set or tab changes.
    void ShowGroup(CParBase* pSet, int group);
    int Group() const { return m_nGroup; }
    QPushButton& GroupButton() const { return *m_pButton; }

    // After every edit applied in the list: the button's enabled state follows the set.
    void Update(CObservable* source) override;
    // While a transfer runs the command stays off: an upload that finishes replaces the set
    // under its modal dialog.
    void SetCommandAllowed(bool allowed);
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();
    void UpdateButton();
    void RunGroupCommand();

    CParBase* m_pSet = nullptr;
    int m_nGroup = 0;
    bool m_bCommandAllowed = true;
    QPushButton* m_pButton;  // owned by this page
};
