#pragma once

#include "views/ctrl_id.h"

#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

// Controls of the maintenance pages carry their template ids and captions; the language file
// relabels them by id.
template <class T>
T* MakeCtrl(QWidget* parent, int id, const char* caption = "")
{
    auto* control = new T(QString::fromUtf8(caption), parent);
    SetCtrlId(control, id);
    if constexpr (std::is_base_of_v<QPushButton, T>)
        control->setAutoDefault(false);  // Enter in a field must not press a button
    return control;
}

// The Ch1/Ch2 radio pair of a group; Ch1 starts checked.
struct ChannelRadios {
    QRadioButton* ch1;
    QRadioButton* ch2;
};
ChannelRadios MakeChannelRadios(QWidget* parent, int ch1Id, int ch2Id);
void SetChannelRadiosShown(const ChannelRadios& radios, bool shown);
void SetChannelRadiosEnabled(const ChannelRadios& radios, bool enabled);
// Calls chosen(0 or 1) whenever the user picks a channel: by click, key or accessibility action
// (which checks a radio without a click). Nothing else sets the radios after they are made.
void OnChannelChosen(const ChannelRadios& radios, QObject* context, std::function<void(int)> chosen);

// A control that the enable rules hide keeps its place, so the page does not jump.
void KeepPlaceWhenHidden(QWidget* control);

// Sets the fixed page size of a template in dialog units, at least what the layout needs.
void SetPageSize(QWidget* page, int widthUnits, int heightUnits);
