#pragma once

#include <QMessageBox>

#include <exception>
#include <functional>
#include <string>

class QWidget;

enum class MessageIcon { None, Error, Warning, Question, Information };

// A modal message box titled with the program's name; returns the button pressed. It belongs to
// parent's top-level window, never to a page that a state change may disable or hide, so it
// can always be closed.
int ShowMessage(QWidget* parent, const std::string& text, MessageIcon icon = MessageIcon::None,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// An information box that waits for nobody: the window stays usable while it is open, and its
// text can be selected and copied. Goes through the hook like a modal box.
void ShowNote(QWidget* parent, const std::string& text);

// The one place a caught error becomes a box: the error icon and the exception's text.
void ShowException(QWidget* parent, const std::exception& error);
// The same for an error carried across threads; icon as the action that failed names it.
void ShowError(QWidget* parent, const std::exception_ptr& error, MessageIcon icon = MessageIcon::Error);

// Runs a handler's body; an exception becomes ShowException. False when one was caught.
template <class Action>
bool RunGuarded(QWidget* parent, Action&& action)
{
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const std::exception& error) {
        ShowException(parent, error);
    }
    return false;
}

// Tests replace the modal box: the hook gets the text and icon and returns the button pressed.
using MessageBoxHook = std::function<int(const std::string& text, MessageIcon icon)>;
void SetMessageBoxHook(MessageBoxHook hook);
