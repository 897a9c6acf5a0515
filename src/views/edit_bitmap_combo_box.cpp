/*
 * Builds the drop-down editor under control id 10002.
 */
#include "views/edit_bitmap_combo_box.h"

CEditBitmapComboBox::CEditBitmapComboBox(QAbstractScrollArea& list) : CEditComboBox(list, ControlId)
{
    setGeometry(0, 0, 100, 170);
}
