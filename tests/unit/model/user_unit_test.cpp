/*
 * Tests the two conversions of user unit text between its edit form and its device form, and the
 * check that guards the edit form. On the way to the device, a backslash and two hex digits become
 * one byte, a doubled backslash becomes one, any other backslash stays as typed, and non-printable
 * bytes are dropped. On the way back, backslashes and bytes such as 0x80 … 0x87, line breaks and
 * NULs are written as escapes. CheckedUserUnit returns valid text unchanged, and ErrorOf turns a
 * thrown error into its message text for comparison.
 */
#include "model_test_support.h"

#include "model/user_unit.h"

namespace {

class UserUnitTest : public ModelTest {};

TEST_F(UserUnitTest, ToDeviceDecodesTheEscapes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "abc"},
        {"", "\xD0"},
        {"\\\\", "\\"},
        {"\\80x\\87", "\x80x\x87"},
        {"\\8a", "\x8a"},  // refused below: only 0x80 … 0x87 are special characters
        {"\\7A", "z"},
        {"\\zz", "\\zz"},  // a backslash that starts no escape stays
        {"a\\8", "a\\8"},
        {"\x01tab\there\xC3\xA9", "tabhere"},  // everything not printable is dropped
    };
    for (const auto& [edit, device] : cases) {
        // For this case the second column is never used; the test expects the thrown message
        // instead of a result.
        if (edit == "\\8a") {
            EXPECT_EQ(ErrorOf([&] { UserUnitToDevice(edit); }), Message("IDS_MSG_INVALID_USER_SPECIAL_CHR"));
            continue;
        }
        EXPECT_EQ(UserUnitToDevice(edit), device) << edit;
    }
}

TEST_F(UserUnitTest, FromDeviceEscapesBackslashesAndSpecialCharacters)
{
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "abc"},
        {"\\", "\\\\"},
        {"\x80\x87m", "\\80\\87m"},
        {"ab\xD0", ""},
        {"\xD0", ""},
        {std::string("a\nb\0", 4), "a\\0ab\\00"},  // the edit form never holds a line break
    };
    for (const auto& [device, edit] : cases)
        EXPECT_EQ(UserUnitFromDevice(device), edit);
}

TEST_F(UserUnitTest, EditFormsOfDeviceUnitsPassTheCheck)
{
    // Each byte from 0x80 to 0x87, followed by a backslash, must round-trip: for example "u",
    // 0x80, "\" becomes "u\80\\", which the check accepts unchanged and the decoder turns back
    // into the same three bytes.
    for (int code = 0x80; code <= 0x87; ++code) {
        const std::string device = std::string("u") + static_cast<char>(code) + "\\";
        const std::string edit = UserUnitFromDevice(device);
        EXPECT_EQ(CheckedUserUnit(edit), edit);
        EXPECT_EQ(UserUnitToDevice(edit), device);
    }
}

TEST_F(UserUnitTest, LengthIsCountedInDeviceCharacters)
{
    // Eight escapes, two escaped backslashes and "abc" make 31 edit characters but only 13 device
    // characters, which pass; one more letter makes 14 and is refused.
    EXPECT_EQ(CheckedUserUnit("\\80\\81\\82\\83\\84\\85\\86\\87\\\\\\\\abc"),
              "\\80\\81\\82\\83\\84\\85\\86\\87\\\\\\\\abc");
    EXPECT_EQ(ErrorOf([] { CheckedUserUnit("\\80\\81\\82\\83\\84\\85\\86\\87\\\\\\\\abcd"); }),
              Message("IDS_MSG_INVALID_CHARNUM_OVER"));
}

TEST_F(UserUnitTest, PermittedCharactersAreThe92OfTheMessage)
{
    EXPECT_EQ(kUserUnitCharacters.size(), 92u);
    for (const char c : kUserUnitCharacters)
        EXPECT_EQ(CheckedUserUnit(std::string(1, c)), std::string(1, c));
    // The refusal text is the message filled in with the permitted characters, so it names the
    // punctuation that may be used.
    const std::string refused = FormatPrintf(Message("IDS_MSG_INVALID_USER_UINT_CHR"), std::string(kUserUnitCharacters));
    EXPECT_NE(refused.find("!\"#$%&'()=-+*^|@`[]{};:<>?_,./"), std::string::npos);
    // Refused inputs: a space, a tilde, a lone backslash, an escape with non-hex digits, an escape
    // that decodes to 0x7f, and two bytes above 0x7F.
    for (const char* text : {" ", "~", "\\", "\\g0", "\\7f", "\xC3\xA9"})
        EXPECT_EQ(ErrorOf([&] { CheckedUserUnit(text); }), refused) << text;
}

} // namespace
