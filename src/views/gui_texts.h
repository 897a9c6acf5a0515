#pragma once

class QWidget;

// Relabels a dialog from the language file: its title from gui text 0, then every control
// below it that has a control id. Child pages with their own dialog id are left to relabel
// themselves; controls without a text in the file keep their caption.
void ApplyGuiTexts(int dialogId, QWidget* dialog);
