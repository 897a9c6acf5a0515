/*
 * Routes every message box through one function-local hook. When a hook is set, modal and
 * non-modal boxes alike call it instead of opening a window. Otherwise ShowMessage runs a modal
 * box, and ShowNote leaves a self-deleting non-modal box open.
 */
#include "views/message_box.h"

#include "views/qt_text.h"

#include <QWidget>

namespace {

MessageBoxHook& Hook()
{
    // A function-local static exists from its first use, whatever order other statics are
    // initialised in.
    static MessageBoxHook hook;
    return hook;
}

QMessageBox::Icon ToQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

int ShowMessage(QWidget* parent, const std::string& text, MessageIcon icon, QMessageBox::StandardButtons buttons)
{
    if (Hook())
        return Hook()(text, icon);
    QMessageBox box(ToQtIcon(icon), QStringLiteral("Z9RCFG"), ToQString(text), buttons,
                    parent != nullptr ? parent->window() : nullptr);
    return box.exec();
}

void ShowNote(QWidget* parent, const std::string& text)
{
    if (Hook()) {
        Hook()(text, MessageIcon::Information);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Z9RCFG"), ToQString(text), QMessageBox::Ok,
                                parent != nullptr ? parent->window() : nullptr);
    // No pointer to the box is kept, so it deletes itself when it is closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->show();
}

void ShowException(QWidget* parent, const std::exception& error)
{
    ShowMessage(parent, error.what(), MessageIcon::Error);
}

void ShowError(QWidget* parent, const std::exception_ptr& error, MessageIcon icon)
{
    try {
        // An exception not derived from std::exception propagates out of this function.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowMessage(parent, e.what(), icon);
    }
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    Hook() = std::move(hook);
}
