#pragma once

#include "platform/user_settings.h"

#include <memory>

class QSettings;

// The per-user store of the tool and the CLI: QSettings("Orvessa", "Z9RCFG"),
// the registry on Windows, ~/.config/Orvessa/Z9RCFG.conf elsewhere.
class CQtUserSettings : public IUserSettings {
public:
    CQtUserSettings();
    ~CQtUserSettings() override;
    CQtUserSettings(const CQtUserSettings&) = delete;
    CQtUserSettings& operator=(const CQtUserSettings&) = delete;

    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue) const override;
    int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const override;
    // Writes reach the store at once, so another program sees them.
    void WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) override;
    void WriteProfileInt(std::string_view section, std::string_view entry, int value) override;

private:
    std::unique_ptr<QSettings> m_pSettings;
};
