#pragma once

#include "device/comm_interface.h"

#include <memory>
#include <string>
#include <vector>

class QString;
class QWidget;

namespace GuiTest {

enum class Lang { English, Japanese };

// Loads the language file of the source tree into the process's database.
void UseLanguage(Lang language);
Lang CurrentLanguage();
// "en" or "ja".
const char* LanguageSuffix(Lang language);
std::vector<Lang> Languages();

// With Z9_SHOTS=DIR set: saves DIR/<name>-<en|ja>.png of the widget as it is now drawn
// (DIR/win-<name>-<en|ja>.png in the Windows build).
void SaveShot(QWidget* widget, const std::string& name);

// Runs an action of the widget's accessibility interface, as a screen reader does (no click,
// no key); false when the widget does not offer it.
bool DoAccessibleAction(QWidget* widget, const QString& action);

// A protocol object connected to the in-process simulator "sim:<code>".
std::unique_ptr<CCommInterface> OpenSimPort(const std::string& modelCode);

}  // namespace GuiTest
