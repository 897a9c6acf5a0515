#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

// Per-user values addressed by section and entry; an absent or unreadable value
// reads as the caller's default.
class IUserSettings {
public:
    virtual ~IUserSettings() = default;

    virtual std::string GetProfileString(std::string_view section, std::string_view entry,
                                         std::string_view defaultValue) const = 0;
    virtual int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const = 0;
    virtual void WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) = 0;
    virtual void WriteProfileInt(std::string_view section, std::string_view entry, int value) = 0;
};

// A store that lives only as long as the object: for tests and for runs
// without a persistent store.
class CMemoryUserSettings : public IUserSettings {
public:
    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue) const override;
    int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const override;
    void WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) override;
    void WriteProfileInt(std::string_view section, std::string_view entry, int value) override;

private:
    using Key = std::pair<std::string, std::string>;
    const std::string* Find(std::string_view section, std::string_view entry) const;

    std::map<Key, std::string> m_values;
};

// Sets value from a text that is wholly a decimal int; otherwise returns false.
bool ParseProfileInt(std::string_view text, int& value);
