#pragma once

#include <string_view>

// What the loop test's value field holds when Set is pressed.
struct LoopTestEntry {
    enum Kind {
        BadCharacter,  // a character other than "0123456789.-"
        NoNumber,      // only allowed characters, but no number ("1.2.3", "5-")
        Value,
    };
    Kind kind = NoNumber;
    int value = 0;  // percent × 10000, hundredths kept (truncated); saturated to the int range
};

// Locale-free: "." is the decimal point whatever the user's locale says. An empty text or a
// lone "-" is 0 %.
LoopTestEntry ParseLoopTestEntry(std::string_view text);
