/*
 * Builds the file-side page from a CListPage list plus a group command button, and keeps both in
 * step with the shown set and group. ShowGroup relabels the button and lays the page out again
 * only when the group changes, then reloads the list. The page observes the list, so every applied
 * edit re-evaluates the button's enabled state. That state also depends on the set, the group and
 * SetCommandAllowed.
 */
#include "views/input_setting_page.h"

#include "model/par_base.h"
#include "views/ctrl_id.h"
#include "views/dialog_units.h"
#include "views/message_box.h"
#include "views/parameter_list_ctrl.h"
#include "views/qt_text.h"

#include <QPushButton>

#include <algorithm>

CInputSettingPage::CInputSettingPage(QWidget* parent)
    : CListPage(DialogId, ListId, parent), m_pButton(new QPushButton(QStringLiteral("Button1"), this))
{
    SetCtrlId(m_pButton, GroupButtonId);
    // The button stays hidden until ShowGroup finds a command text for the group.
    m_pButton->hide();
    connect(m_pButton, &QPushButton::clicked, this, &CInputSettingPage::RunGroupCommand);
    // Attaching makes Update run whenever the list notifies after applying an edit.
    List().Attach(this);
    // The file side edits the set in memory only: always unlocked.
    List().SetLocked(false);
}

CInputSettingPage::~CInputSettingPage()
{
    List().Detach(this);
}

void CInputSettingPage::ShowGroup(CParBase* pSet, int group)
{
    m_pSet = pSet;
    // The caption and layout depend on the group alone. An open editor is closed because its row
    // belongs to the old group.
    if (group != m_nGroup) {
        m_nGroup = group;
        const QString command = ToQString(pSet->GetGroupCommandText(group, 0));
        m_pButton->setText(command);
        m_pButton->setHidden(command.isEmpty());
        LayOut();
        List().HideEditors();
    }
    // The enabled state is re-evaluated on every call, because a new set with the same group may
    // answer differently.
    UpdateButton();
    List().SetParameterSet(pSet);
    List().SetGroup(group);
    List().Refresh();
    List().viewport()->update();
}

void CInputSettingPage::Update(CObservable* source)
{
    if (source == static_cast<CObservable*>(&List()))
        UpdateButton();
}

void CInputSettingPage::SetCommandAllowed(bool allowed)
{
    m_bCommandAllowed = allowed;
    UpdateButton();
}

void CInputSettingPage::UpdateButton()
{
    m_pButton->setEnabled(m_bCommandAllowed && m_pSet != nullptr && m_pSet->IsGroupCommandEnabled(m_nGroup, 0));
}

QSize CInputSettingPage::sizeHint() const
{
    return DialogUnits(this, 228, 270);
}

void CInputSettingPage::resizeEvent(QResizeEvent* event)
{
    CListPage::resizeEvent(event);
    LayOut();
}

void CInputSettingPage::LayOut()
{
    const int marginX = DialogUnitsX(this, 3);
    const int marginY = DialogUnitsY(this, 3);
    // The list's area without the button; the button sits in its bottom right corner.
    const QRect area(marginX, marginY, width() - 2 * marginX, height() - 2 * marginY);
    // The button is at least 50 dialog units wide, wider when the caption needs it, and 14 units
    // high.
    const QSize button(std::max(DialogUnitsX(this, 50), m_pButton->sizeHint().width()), DialogUnitsY(this, 14));
    m_pButton->setGeometry(QRect(QPoint(area.right() + 1 - button.width(), area.bottom() + 1 - button.height()), button));
    // With the button shown, the list ends 4 pixels above the button's top. FitHeight then trims
    // the list to whole rows.
    const int listHeight = m_pButton->isHidden() ? area.height() : m_pButton->y() - area.top() - 4;
    List().setGeometry(area.left(), area.top(), area.width(), listHeight);
    List().FitHeight();
}

void CInputSettingPage::RunGroupCommand()
{
    if (m_pSet == nullptr)
        return;
    // The dialog is owned by this page's window, so it stays above it.
    RunGuarded(this, [&] { m_pSet->RunGroupCommand(window(), m_nGroup, 0); });
    // The command may change the set's values, so the list is reloaded with the same set and
    // group.
    List().SetParameterSet(m_pSet);
    List().SetGroup(m_nGroup);
    List().Refresh();
}
