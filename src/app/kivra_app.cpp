/*
 * Prepares the application before its first window: the table dialog hook, the looks, the stored
 * language and the file side's last model. It then opens a fresh main window again for as long as
 * each one ends with kRunAgain. A language index below zero falls back to the locale; one past the
 * table is ignored; an accepted index is written back to the settings.
 */
#include "app/kivra_app.h"

#include "app/kivra_dlg.h"
#include "device/serial_line_factory.h"
#include "model/device_type.h"
#include "platform/language_choice.h"
#include "platform/user_settings.h"
#include "table/gui/table_dialog_hook.h"

CKivraApp::CKivraApp(IUserSettings& settings) : m_settings(settings), m_lineFactory(CreateSerialLine) {}

void CKivraApp::InitInstance()
{
    InstallTableDialogHook();  // the file side's table button opens the table dialog
    SetApplicationLooks();
    ApplyLanguage(NormaliseLanguageNumber(m_settings.GetProfileInt("Lang", "Number", -1)));
    // An unknown id leaves the DC-input prototype in place.
    CDeviceType registry;
    m_staticBuffer.pFileParameters = registry.PrototypeForId(m_settings.GetProfileInt("Settings", "DeviceId", 0))->Clone();
}

int CKivraApp::Run()
{
    for (;;) {
        CKivraDlg window(*this);
        if (window.exec() != kRunAgain)
            return 0;
    }
}

void CKivraApp::ApplyLanguage(int index)
{
    if (index < 0)
        index = LanguageFromLocale();
    if (index >= kLanguageCount)
        return;
    // An out-of-range index returns early, so neither the texts nor the stored number change.
    m_nLanguage = index;
    m_qtTexts.Use(index);
    m_settings.WriteProfileInt("Lang", "Number", index);
}
