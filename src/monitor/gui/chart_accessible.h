#pragma once

#include <QAccessibleWidget>

#include <functional>

// What a screen reader learns of a self-drawn chart (meter, graph): its name as set on the
// widget, and its value as text, asked for whenever the reader reads it, so it is never stale.
// The value is given as the description too: that is what the Linux accessibility bus carries.
class CChartAccessible : public QAccessibleWidget {
public:
    CChartAccessible(QWidget* widget, QAccessible::Role role, std::function<QString()> valueText);

    QString text(QAccessible::Text kind) const override;

private:
    std::function<QString()> m_valueText;
};

// Makes meters and graphs answer through CChartAccessible; called by their constructors,
// installs the factory once.
void InstallChartAccessibility();
