/*
 * Checks that ChooseLanguage takes the number stored under Lang/Number when there is one, and
 * otherwise goes by LANG. It also checks that NextLanguage swaps 0 and 1. Each parameterised case
 * sets LANG through ScopedLocale and starts from an empty in-memory settings store. The case
 * writes the stored number into that store only when it has one, so the store and the environment
 * are the only inputs.
 */
#include "platform/language_choice.h"
#include "platform/user_settings.h"

#include "scoped_environment_variable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The locale variables of one test: LANG as given, none of those that would win over it.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* lang) : m_lang("LANG", lang) {}

private:
    CScopedEnvironmentVariable m_all{"LC_ALL", std::nullopt};
    CScopedEnvironmentVariable m_messages{"LC_MESSAGES", std::nullopt};
    // Declared last, so LANG is set only after LC_ALL and LC_MESSAGES are cleared, and it is
    // restored before them when the object is destroyed.
    CScopedEnvironmentVariable m_lang;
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

// A stored 0 or 1 wins against the locale: 0 under ja_JP gives 0, and 1 under C gives 1. For the
// out-of-range numbers 5 and -7, the expected result also matches each row's locale.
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
