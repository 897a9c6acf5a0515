#pragma once

#include "app/qt_texts.h"
#include "device/serial_line.h"
#include "model/par_base.h"

#include <memory>
#include <string>

class IUserSettings;

// Where the file side's set came from: the file it was last opened from or saved to ("" for a
// new or uploaded set) and the file text it had then. A set whose text differs is modified.
struct CFileSideOrigin {
    std::string strPath;
    std::string strSnapshot;
};

// What one run of the main window hands to the next (language switch): the file side with its
// unsaved edits, its origin and its tab; the device side starts again on its first tab.
// From start-up it carries the file named on the command line, opened once the window shows.
struct CStaticBuffer {
    std::unique_ptr<CParBase> pFileParameters;
    CFileSideOrigin fileOrigin;
    std::string strOpenAtStart;
    int nDeviceTab = 0;
    int nFileTab = 0;
};

// Start-up: the language, the file side's last model, and the run loop of the main window.
class CKivraApp {
public:
    explicit CKivraApp(IUserSettings& settings);

    // Chooses the stored language, else the locale's; restores the last model of the file side.
    void InitInstance();
    // Runs fresh main windows until one ends with anything but a language switch.
    int Run();

    // Selects a language, Qt's own texts too; a negative index chooses from the locale, one past
    // the table is ignored.
    void ApplyLanguage(int index);
    int Language() const { return m_nLanguage; }

    IUserSettings& Settings() { return m_settings; }
    // Makes the serial lines of the main window; tests and benchmarks plug in their own cable.
    const SerialLineFactory& LineFactory() const { return m_lineFactory; }
    void SetLineFactory(SerialLineFactory factory) { m_lineFactory = std::move(factory); }
    CStaticBuffer& Buffer() { return m_staticBuffer; }

    // The result of a main-window run that asks to be run again.
    static constexpr int kRunAgain = 1;

private:
    IUserSettings& m_settings;
    SerialLineFactory m_lineFactory;
    int m_nLanguage = 0;
    CStaticBuffer m_staticBuffer;
    CQtTexts m_qtTexts;
};
