/*
 * Gives meters and graphs an accessible interface whose value and description come from the widget
 * through a callback at each query; a factory, registered with Qt once, picks the role from the
 * object's type.
 */
#include "monitor/gui/chart_accessible.h"

#include "monitor/gui/graph.h"
#include "monitor/gui/meter.h"

CChartAccessible::CChartAccessible(QWidget* widget, QAccessible::Role role, std::function<QString()> valueText)
    : QAccessibleWidget(widget, role), m_valueText(std::move(valueText))
{
}

QString CChartAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value || kind == QAccessible::Description)
        return m_valueText();
    return QAccessibleWidget::text(kind);
}

namespace {

QAccessibleInterface* ChartFactory(const QString&, QObject* object)
{
    if (auto* meter = qobject_cast<CMeter*>(object))
        return new CChartAccessible(meter, QAccessible::Indicator, [meter] { return meter->ValueText(); });
    if (auto* graph = qobject_cast<CGraph*>(object))
        return new CChartAccessible(graph, QAccessible::Chart, [graph] { return graph->ValueText(); });
    // Null for any other object, so Qt answers it through its other factories or its default.
    return nullptr;
}

}  // namespace

void InstallChartAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(ChartFactory);
        return true;
    }();
    (void)installed;
}
