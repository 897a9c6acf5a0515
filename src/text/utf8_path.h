#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The program holds file names as UTF-8 text on every system. A path built from narrow text
// reads it in the system's code page on Windows (and the C runtime's "C" locale there maps
// bytes one to one), so a Japanese name would lead elsewhere: convert through these.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string PathUtf8(const std::filesystem::path& path);
