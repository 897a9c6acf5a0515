#pragma once

#include <string>
#include <string_view>

// Our texts are UTF-8; the wide-character Windows functions take and give UTF-16.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
