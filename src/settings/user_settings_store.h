#pragma once

#include "platform/user_settings.h"

#include <memory>

// The per-user store that the tool and the CLI share: under "Orvessa"/"Z9RCFG" in the
// registry on Windows, in ~/.config/Orvessa/Z9RCFG.conf elsewhere.
std::unique_ptr<IUserSettings> OpenUserSettings();
