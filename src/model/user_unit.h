#pragma once

#include <string>
#include <string_view>

// The user unit text has two forms. The device form is what the conditioner stores, one
// byte per character: printable ASCII, the special characters 0x80 … 0x87, and a lone 0xD0
// for an empty unit. The edit form is printable ASCII in which "\\" stands for a backslash
// and a backslash with two hexadecimal digits for a special character.

constexpr char kEmptyUserUnit = '\xD0';
constexpr std::size_t kMaxUserUnitLength = 13;  // device characters

// The characters a user may type, in the order the message lists them.
constexpr std::string_view kUserUnitCharacters =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!\"#$%&'()=-+*^|@`[]{};:<>?_,./";

// Throws "IDS_MSG_INVALID_USER_SPECIAL_CHR" for an escape above 0x87.
std::string UserUnitToDevice(std::string_view editForm);
std::string UserUnitFromDevice(std::string_view deviceForm);

// A unit as typed by the user or read from a configuration file, checked and in edit form:
// the permitted characters and the escapes of the edit form, at most 13 device characters.
// Throws "IDS_MSG_INVALID_USER_UINT_CHR", "IDS_MSG_INVALID_USER_SPECIAL_CHR" or
// "IDS_MSG_INVALID_CHARNUM_OVER".
std::string CheckedUserUnit(std::string_view text);
