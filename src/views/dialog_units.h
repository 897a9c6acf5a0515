#pragma once

#include <QSize>

class QWidget;

// Dialog units over the widget's font: a quarter of the average character width and an eighth
// of the line height, so fixed sizes follow the font and the screen's scale.
int DialogUnitsX(const QWidget* widget, int units);
int DialogUnitsY(const QWidget* widget, int units);
QSize DialogUnits(const QWidget* widget, int width, int height);
