/*
 * Loads one language file, English by default, from the language directory.
 */
#pragma once

#include "collecting_change_sink.h"
#include "text/resource_database.h"

inline void LoadTexts(const char* file = "English.lng")
{
    g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
    g_pResourceDatabase->Load(file);
}
