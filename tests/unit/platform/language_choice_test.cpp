#include "platform/language_choice.h"
#include "platform/user_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>
#include <string>

namespace {

// Sets the locale variables for one test and puts them back afterwards.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* lang)
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        setenv("LANG", lang, 1);
    }
    ~ScopedLocale()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }

private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

struct ChoiceCase {
    std::optional<int> stored;
    const char* locale;
    int expected;
};

class LanguageChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LanguageChoiceTest, StoredNumberElseLocale)
{
    const ChoiceCase& c = GetParam();
    ScopedLocale locale(c.locale);
    CMemoryUserSettings settings;
    if (c.stored)
        settings.WriteProfileInt("Lang", "Number", *c.stored);
    EXPECT_EQ(ChooseLanguage(settings), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageChoiceTest,
                         ::testing::Values(ChoiceCase{std::nullopt, "ja_JP.UTF-8", 1},
                                           ChoiceCase{std::nullopt, "de_DE.UTF-8", 0},
                                           ChoiceCase{5, "ja_JP.UTF-8", 1},
                                           ChoiceCase{-7, "en_US.UTF-8", 0},
                                           ChoiceCase{0, "ja_JP.UTF-8", 0},
                                           ChoiceCase{1, "C", 1}));

TEST(LanguageChoice, NextAlternates)
{
    EXPECT_EQ(NextLanguage(0), 1);
    EXPECT_EQ(NextLanguage(NextLanguage(0)), 0);
}

}  // namespace
