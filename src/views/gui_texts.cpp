/*
 * Relabels one dialog by wrapping its widget tree in a text target that the resource database
 * drives. The target's constructor walks the tree once, grouping widgets by control id and
 * recording each id in the order it is first seen. The database then sets the title, asks for the
 * ids through ForEachChild and writes each text back with SetChildText, which reaches every widget
 * that shares that id.
 */
#include "views/gui_texts.h"

#include "text/resource_database.h"
#include "views/ctrl_id.h"
#include "views/qt_text.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <map>

namespace {

// The controls of one dialog, in widget order, stopping at pages with their own dialog id.
void CollectControls(QWidget* parent, std::multimap<int, QWidget*>& controls, std::vector<int>& order)
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // A widget with its own dialog id is skipped together with its whole subtree, since the
        // recursion below only runs for widgets that pass this test.
        if (!widget || DialogId(widget) != 0)
            continue;
        if (int id = CtrlId(widget); id != 0) {
            // A repeated id adds another widget but no second entry in the order. For example, two
            // labels with id 1055 give two multimap entries and one visit.
            if (controls.count(id) == 0)
                order.push_back(id);
            controls.emplace(id, widget);
        }
        CollectControls(widget, controls, order);
    }
}

// Controls of any other type keep their caption.
void SetCaption(QWidget* control, const QString& text)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
}

class CWidgetTextTarget : public IGuiTextTarget {
public:
    explicit CWidgetTextTarget(QWidget* dialog) : m_pDialog(dialog) { CollectControls(dialog, m_controls, m_order); }

    void SetTitle(const std::string& text) override { m_pDialog->setWindowTitle(ToQString(text)); }
    void ForEachChild(const std::function<void(int)>& visit) override
    {
        for (int id : m_order)
            visit(id);
    }
    void SetChildText(int controlId, const std::string& text) override
    {
        auto [first, last] = m_controls.equal_range(controlId);
        for (auto it = first; it != last; ++it)
            SetCaption(it->second, ToQString(text));
    }

private:
    QWidget* m_pDialog;
    std::multimap<int, QWidget*> m_controls;
    std::vector<int> m_order;
};

}  // namespace

void ApplyGuiTexts(int dialogId, QWidget* dialog)
{
    CWidgetTextTarget target(dialog);
    g_pResourceDatabase->ApplyGuiTexts(dialogId, target);
}
