#pragma once

#include <string>
#include <string_view>

// Case changes of the ASCII letters only: codes, keys and names typed in either case. Other
// bytes, UTF-8 included, stay as they are.
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);

// text without the ASCII blanks (spaces, tabs, line ends, form feeds) around it.
std::string_view TrimAsciiBlanks(std::string_view text);
