#pragma once

#include <QTranslator>

// Qt's own texts (message-box buttons, the file chooser and its questions, context menus of
// fields) in the program's language: Qt's translation is installed while the language is
// Japanese and removed again for English.
class CQtTexts {
public:
    CQtTexts() = default;
    CQtTexts(const CQtTexts&) = delete;
    CQtTexts& operator=(const CQtTexts&) = delete;
    ~CQtTexts();

    // language as the language indices count. Without Qt's translation files Qt's texts stay English.
    void Use(int language);

private:
    QTranslator m_translator;
    bool m_bInstalled = false;
};

// The program's icon (that of the menu entry) and the desktop file name that ties the window
// to its menu entry; set once for every window of the application.
void SetApplicationLooks();
