#pragma once

class QString;
class QWidget;

// The About entry that Windows programs keep in their window's system menu.
void AddAboutToSystemMenu(QWidget* window, const QString& caption);
// Whether a native message (an MSG) is the choice of that entry.
bool IsAboutCommand(const void* message);
