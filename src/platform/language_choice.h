#pragma once

#include <string>

class IUserSettings;

// Language indices: 0 English, 1 Japanese. Both programs choose alike.
constexpr int kLanguageCount = 2;

// "Lang"/"Number" as stored: 0 and 1 stay; anything else (absent, 5, -7) means "from the locale".
int NormaliseLanguageNumber(int stored);

// 1 when the locale of the environment is Japanese, else 0.
int LanguageFromLocale();

// The stored choice, else the locale's.
int ChooseLanguage(const IUserSettings& settings);

// The language after index, wrapping, for the language button.
inline int NextLanguage(int index) { return index + 1 < kLanguageCount ? index + 1 : 0; }

const char* LanguageFileName(int index);
