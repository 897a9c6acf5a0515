/*
 * Connects CParBase's table hook to CTableFileDialog: EditTable shows the dialog modally and
 * copies its points back only on OK.
 */
#include "table/gui/table_dialog_hook.h"

#include "table/gui/table_file_dialog.h"

bool CTableDialogHook::EditTable(void* pParent, std::vector<double>& x, std::vector<double>& y)
{
    CTableFileDialog dialog(static_cast<QWidget*>(pParent));
    dialog.SetPoints(x, y);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    x = dialog.Table().X;
    y = dialog.Table().Y;
    return true;
}

void InstallTableDialogHook()
{
    // Static, so the pointer handed to CParBase stays valid for the program's life.
    static CTableDialogHook hook;
    CParBase::SetTableDialogHook(&hook);
}
