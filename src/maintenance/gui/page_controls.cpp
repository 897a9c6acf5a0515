/*
 * Helpers the maintenance pages share for the Ch1/Ch2 radio pair, controls that keep their place
 * when hidden, and the page size.
 */
#include "maintenance/gui/page_controls.h"

#include "views/dialog_units.h"

#include <QSizePolicy>

ChannelRadios MakeChannelRadios(QWidget* parent, int ch1Id, int ch2Id)
{
    const ChannelRadios radios{MakeCtrl<QRadioButton>(parent, ch1Id, "Ch1."),
                               MakeCtrl<QRadioButton>(parent, ch2Id, "Ch2.")};
    // Ch1 is checked at creation, so a page's channel 0 matches the radios without any signal.
    radios.ch1->setChecked(true);
    KeepPlaceWhenHidden(radios.ch1);
    KeepPlaceWhenHidden(radios.ch2);
    return radios;
}

void SetChannelRadiosShown(const ChannelRadios& radios, bool shown)
{
    radios.ch1->setVisible(shown);
    radios.ch2->setVisible(shown);
}

void SetChannelRadiosEnabled(const ChannelRadios& radios, bool enabled)
{
    radios.ch1->setEnabled(enabled);
    radios.ch2->setEnabled(enabled);
}

void OnChannelChosen(const ChannelRadios& radios, QObject* context, std::function<void(int)> chosen)
{
    int channel = 0;
    for (QRadioButton* radio : {radios.ch1, radios.ch2}) {
        // channel is captured by value, 0 for Ch1 and 1 for Ch2; only the radio turning checked
        // reports, so one switch calls chosen once.
        QObject::connect(radio, &QRadioButton::toggled, context, [chosen, channel](bool checked) {
            if (checked)
                chosen(channel);
        });
        ++channel;
    }
}

void KeepPlaceWhenHidden(QWidget* control)
{
    QSizePolicy policy = control->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    control->setSizePolicy(policy);
}

void SetPageSize(QWidget* page, int widthUnits, int heightUnits)
{
    // Takes the larger of the template size and the layout's hint in each dimension.
    page->setMinimumSize(DialogUnits(page, widthUnits, heightUnits).expandedTo(page->minimumSizeHint()));
}
