/*
 * Lays out the four meter pages in a row and fills them from a device's parameter set. CreatePages
 * must run before anything else; until then UpdateFromDevice returns without effect. Titles come
 * from the resource database once, guarded by m_bTitlesPending. Each update sets the input pages'
 * scales from edit texts, the output pages' scales from fixed-point values, and every page's
 * decimals and value, with validity taken from the status bits of channel 1 and 2.
 */
#include "monitor/gui/meter_panel.h"

#include "model/device_type.h"
#include "model/par_base.h"
#include "model/status_bits.h"
#include "monitor/gui/meter_page.h"
#include "text/resource_database.h"

#include <QHBoxLayout>

namespace {

// One key per page, in page order: input 1, input 2, output 1, output 2.
constexpr const char* kTitleKeys[CMeterPanel::kPageCount] = {
    "IDS_CAP_INPUT1", "IDS_CAP_INPUT2", "IDS_CAP_OUTPUT1", "IDS_CAP_OUTPUT2"};
// Divisor for the output scale values, e.g. GetValue 25000 becomes 2.5.
constexpr double kFixedOne = 10000.0;

}  // namespace

CMeterPanel::CMeterPanel(QWidget* parent) : QWidget(parent) {}

void CMeterPanel::CreatePages()
{
    // Pages exist after the first call, so later calls return here and build no second layout.
    if (m_pages[0] != nullptr)
        return;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (CMeterPage*& page : m_pages) {
        page = new CMeterPage(this);
        layout->addWidget(page);
    }
    // The stretch keeps the fixed-size pages packed at the left when the panel is wider.
    layout->addStretch();
    // Set just before SetTitles so it runs this time and then clears the flag.
    m_bTitlesPending = true;
    SetTitles();
}

void CMeterPanel::SetTitles()
{
    if (!m_bTitlesPending)
        return;
    for (int i = 0; i < kPageCount; ++i)
        Page(i)->SetTitle(g_pResourceDatabase->GetParameterText("PARAMETER", kTitleKeys[i]));
    m_bTitlesPending = false;
}

void CMeterPanel::UpdateFromDevice(const CParBase& set)
{
    if (m_pages[0] == nullptr)
        return;
    SetTitles();
    // Device type S gets a fixed 0 to 360 input scale, which SetScaleNumbers widens by 5 % to -18
    // to 378.
    if (set.DeviceId() == DEVICE_TYPE_S) {
        Page(0)->SetScaleTexts("0.00", "360.00");
        Page(1)->SetScaleTexts("0.00", "360.00");
    } else {
        Page(0)->SetScaleTexts(set.GetEditText(1), set.GetEditText(2));
        Page(1)->SetScaleTexts(set.GetEditText(51), set.GetEditText(52));
    }
    const int status = set.GetStatus(0);
    // A set bit means the channel is off; channel 1 decides both page 0 and output page 2, channel
    // 2 pages 1 and 3.
    const bool channel1 = (status & kStatusChannel1Off) == 0;
    const bool channel2 = (status & kStatusChannel2Off) == 0;
    Page(0)->SetDecimals(set.GetInputDecimals(0));
    Page(0)->ShowValue(set.GetEditText(60000), channel1);
    Page(1)->SetDecimals(set.GetInputDecimals(1));
    Page(1)->ShowValue(set.GetEditText(60002), channel2);
    Page(2)->SetDecimals(set.GetOutputDecimals());
    Page(2)->SetScaleNumbers(set.GetValue(1001) / kFixedOne, set.GetValue(1002) / kFixedOne);
    Page(2)->ShowValue(set.GetEditText(60001), channel1);
    Page(3)->SetDecimals(set.GetOutputDecimals());
    Page(3)->SetScaleNumbers(set.GetValue(1051) / kFixedOne, set.GetValue(1052) / kFixedOne);
    Page(3)->ShowValue(set.GetEditText(60003), channel2);
}
