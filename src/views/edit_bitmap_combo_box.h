#pragma once

#include "views/edit_combo_box.h"

// The picture drop-down editor (control 10002): entries may carry a picture beside their text
// (QComboBox item icons, drawn by the style). It finishes exactly as the plain drop-down.
// No item opens it yet; the edit object keeps it ready, hidden.
class CEditBitmapComboBox : public CEditComboBox {
    Q_OBJECT
public:
    enum { ControlId = 10002 };

    explicit CEditBitmapComboBox(QAbstractScrollArea& list);
};
