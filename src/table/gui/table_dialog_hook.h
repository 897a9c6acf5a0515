#pragma once

#include "model/par_base.h"

// Opens the linearisation table dialog for the parameter sets' table command.
class CTableDialogHook : public ITableDialogHook {
public:
    // pParent is the owning QWidget, or null.
    bool EditTable(void* pParent, std::vector<double>& x, std::vector<double>& y) override;
};

// Makes the table command of every parameter set open the dialog; the tool calls it once.
void InstallTableDialogHook();
