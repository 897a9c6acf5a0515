#pragma once

#include <string>
#include <string_view>

// Text from outside the program (a device's replies, a language file) may be any bytes.

// The text as UTF-8: valid UTF-8 stays as it is; every other byte reads as the Latin-1
// character of its code, as the serial line's bytes do (0xB0 becomes "°").
std::string Utf8FromBytes(std::string_view bytes);

// UTF-8 text made safe to print on a terminal: the control characters (U+0000 … U+001F,
// U+007F … U+009F), which could move the cursor or start an escape sequence, become "\xNN".
std::string EscapeControls(std::string_view utf8);

// How much of a stream's UTF-8 text can be passed on now: all of it but a sequence that its end
// cuts short, which waits for the bytes that complete it. Bytes that no continuation could make
// whole are not held back.
std::size_t WholeUtf8Prefix(std::string_view utf8);
