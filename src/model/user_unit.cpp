/*
 * Converts the user unit between its edit form and its device form, and checks typed text.
 * CheckedUserUnit runs CheckCharacters, then UserUnitToDevice to measure the length, then converts
 * back. The result is therefore normalised: "\41" comes back as "A".
 */
#include "model/user_unit.h"

#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

constexpr int kLastSpecialCharacter = 0x87;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code of a backslash-hex-hex escape starting at pos, or -1.
int HexEscapeAt(std::string_view text, std::size_t pos)
{
    // Three characters are needed, so a trailing "\4" is no escape. Hex digits may be lower or
    // upper case.
    if (pos + 2 >= text.size() || text[pos] != '\\')
        return -1;
    const int high = HexDigit(text[pos + 1]);
    const int low = HexDigit(text[pos + 2]);
    return (high < 0 || low < 0) ? -1 : high * 16 + low;
}

// Printable ASCII; everything else travels escaped in the edit form.
bool IsPrintable(int code)
{
    return code >= 0x20 && code <= 0x7E;
}

bool IsBackslashPair(std::string_view text, std::size_t pos)
{
    return pos + 1 < text.size() && text[pos] == '\\' && text[pos + 1] == '\\';
}

[[noreturn]] void ThrowInvalidCharacter()
{
    throw CPrivateException(FormatPrintf(g_pResourceDatabase->GetMessageText("IDS_MSG_INVALID_USER_UINT_CHR"),
                                         std::string(kUserUnitCharacters)));
}

// A lone backslash and a typed space are not in kUserUnitCharacters, so they throw. A space can
// still be entered as the escape "\20".
void CheckCharacters(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        if (IsBackslashPair(text, pos))
            pos += 2;
        else if (const int code = HexEscapeAt(text, pos); IsPrintable(code) || code >= 0x80)
            pos += 3;  // control characters would break the command line; codes above 0x87 fail later
        else if (kUserUnitCharacters.find(text[pos]) != std::string_view::npos)
            ++pos;
        else
            ThrowInvalidCharacter();
    }
}

} // namespace

std::string UserUnitToDevice(std::string_view editForm)
{
    std::string device;
    for (std::size_t pos = 0; pos < editForm.size();) {
        if (IsBackslashPair(editForm, pos)) {
            device += '\\';
            pos += 2;
        } else if (const int code = HexEscapeAt(editForm, pos); code >= 0) {
            if (code > kLastSpecialCharacter)
                ThrowMessage("IDS_MSG_INVALID_USER_SPECIAL_CHR");
            device += static_cast<char>(code);
            pos += 3;
        } else {
            const char c = editForm[pos++];
            // Raw characters that are not printable are dropped without an error.
            if (IsPrintable(c))
                device += c;
        }
    }
    // An empty result becomes the lone marker byte.
    return device.empty() ? std::string(1, kEmptyUserUnit) : device;
}

std::string UserUnitFromDevice(std::string_view deviceForm)
{
    // A marker byte anywhere means the unit is empty.
    if (deviceForm.find(kEmptyUserUnit) != std::string_view::npos)
        return {};
    std::string edit;
    for (const char c : deviceForm) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '\\')
            edit += "\\\\";
        else if (!IsPrintable(code))
            edit += fmt::format("\\{:02x}", code);  // control characters too: the edit form stays one line
        else
            edit += c;
    }
    return edit;
}

std::string CheckedUserUnit(std::string_view text)
{
    CheckCharacters(text);
    const std::string device = UserUnitToDevice(text);
    // The length counts device characters, so "\80" counts as one.
    if (device.size() > kMaxUserUnitLength)
        ThrowMessage("IDS_MSG_INVALID_CHARNUM_OVER");
    return UserUnitFromDevice(device);
}
