/*
 * Stores control and dialog ids as dynamic Qt properties on widgets. A control is found by id
 * through a depth-first search of widget children, which does not go into widgets carrying a
 * dialog id.
 */
#include "views/ctrl_id.h"

#include <QVariant>

namespace {
constexpr const char* kCtrlId = "ctrlId";
constexpr const char* kDialogId = "dialogId";

int IntProperty(const QObject* object, const char* name)
{
    // A missing property gives an invalid QVariant, whose toInt is 0, so an id of 0 cannot be told
    // from no id.
    return object ? object->property(name).toInt() : 0;
}
}  // namespace

void SetCtrlId(QWidget* control, int id)
{
    control->setProperty(kCtrlId, id);
}

int CtrlId(const QObject* object)
{
    return IntProperty(object, kCtrlId);
}

void SetDialogId(QWidget* page, int dialogId)
{
    page->setProperty(kDialogId, dialogId);
}

int DialogId(const QObject* object)
{
    return IntProperty(object, kDialogId);
}

QWidget* FindCtrlWidget(const QWidget* root, int id)
{
    if (!root)
        return nullptr;
    for (QObject* object : root->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Non-widget children are skipped, and root itself is never checked. Each child is tested
        // before its own descendants, in children() order.
        if (!child || DialogId(child) != 0)
            continue;  // a page's controls belong to the page
        if (CtrlId(child) == id)
            return child;
        if (QWidget* found = FindCtrlWidget(child, id))
            return found;
    }
    return nullptr;
}
