#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

// The text of a PDF as a reader extracts it (pdftotext, Linux only), with the typographic
// ligatures the layout chose (ﬁ, ﬂ …) spelt out, as a reader's search does.
inline std::string PdfWords(const std::string& path)
{
    const std::unique_ptr<FILE, int (*)(FILE*)> text(::popen(("pdftotext '" + path + "' -").c_str(), "r"), ::pclose);
    std::string words;
    char buffer[4096];
    while (text) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, text.get());
        if (n == 0)
            break;
        words.append(buffer, n);
    }
    static const std::pair<const char*, const char*> kLigatures[] = {
        {"\xEF\xAC\x80", "ff"}, {"\xEF\xAC\x81", "fi"}, {"\xEF\xAC\x82", "fl"}, {"\xEF\xAC\x83", "ffi"}, {"\xEF\xAC\x84", "ffl"}};
    for (const auto& [ligature, letters] : kLigatures)
        for (std::size_t at = words.find(ligature); at != std::string::npos; at = words.find(ligature, at))
            words.replace(at, 3, letters);
    return words;
}
