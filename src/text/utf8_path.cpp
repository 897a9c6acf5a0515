/*
 * Converts UTF-8 strings to and from paths through char8_t strings, so no system code page is
 * applied.
 */
#include "text/utf8_path.h"

std::filesystem::path PathFromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string PathUtf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
