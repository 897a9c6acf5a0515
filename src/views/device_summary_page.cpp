/*
 * Lays out the page's single parameter list with margins of 4 by 3 dialog units, and asks for 228
 * by 159 dialog units.
 */
#include "views/device_summary_page.h"

#include "views/dialog_units.h"
#include "views/parameter_list_ctrl.h"

#include <QVBoxLayout>

CDeviceSummaryPage::CDeviceSummaryPage(QWidget* parent) : CListPage(DialogId, ListId, parent)
{
    auto* layout = new QVBoxLayout(this);
    const int x = DialogUnitsX(this, 4);
    const int y = DialogUnitsY(this, 3);
    layout->setContentsMargins(x, y, x, y);
    layout->addWidget(&List());
}

QSize CDeviceSummaryPage::sizeHint() const
{
    return DialogUnits(this, 228, 159);
}
