/*
 * Wraps one CMeter in a fixed-size page sized in dialog units and gives both their dialog and
 * control ids. Each setter changes the meter's model, which raises its revision, then calls
 * update() so the next paint redraws the cached picture.
 */
#include "monitor/gui/meter_page.h"

#include "monitor/gui/meter.h"
#include "views/ctrl_id.h"
#include "views/dialog_units.h"
#include "views/qt_text.h"

#include <QVBoxLayout>

CMeterPage::CMeterPage(QWidget* parent) : QWidget(parent), m_pMeter(new CMeter(this))
{
    SetDialogId(this, kDialogId);
    SetCtrlId(m_pMeter, kMeterId);
    auto* layout = new QVBoxLayout(this);
    // Only the right side gets a margin of one horizontal dialog unit, which separates
    // neighbouring pages in the panel.
    layout->setContentsMargins(0, 0, DialogUnitsX(this, 1), 0);
    layout->addWidget(m_pMeter);
    // Fixed at 58 by 124 dialog units, so the panel's row of pages cannot be stretched.
    setFixedSize(DialogUnits(this, 58, 124));
}

void CMeterPage::SetScaleNumbers(double low, double high)
{
    m_pMeter->Model().SetScaleNumbers(low, high);
    m_pMeter->update();
}

void CMeterPage::SetScaleTexts(std::string_view low, std::string_view high)
{
    m_pMeter->Model().SetScaleTexts(low, high);
    m_pMeter->update();
}

void CMeterPage::ShowValue(std::string_view text, bool hasValue)
{
    m_pMeter->Model().ShowValue(text, hasValue);
    m_pMeter->update();
}

void CMeterPage::SetDecimals(int decimals)
{
    m_pMeter->Model().SetDecimals(decimals);
    m_pMeter->update();
}

void CMeterPage::SetTitle(const std::string& title)
{
    m_pMeter->Model().SetTitle(title);
    // The title also becomes the meter's accessible name.
    m_pMeter->setAccessibleName(ToQString(title));
    m_pMeter->update();
}
