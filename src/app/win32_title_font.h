#pragma once

#include <QFontDatabase>

class QGroupBox;

// Gives a group box's title a face that has the script's letters when the box's font lacks them
// (Windows' UI font has no Japanese): drawn in a taller fallback face, the title would lose its
// top in a title area sized for that font. What the box holds keeps its font.
void FitTitleToScript(QGroupBox& group, QFontDatabase::WritingSystem script);
