/*
 * Lays out text in columns by terminal width. AddRow stores cells as UTF-8 with their control
 * characters escaped. Print measures every stored cell with DisplayWidth, pads each column to its
 * widest cell plus two blanks and then strips blanks from the line's end.
 */
#include "cli/table_printer.h"

#include "text/outside_text.h"

#include <algorithm>

namespace {

bool IsWide(char32_t c)
{
    // Code points in these ranges take two terminal cells; all others count as one.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

} // namespace

std::size_t DisplayWidth(const std::string& text)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The sequence length comes from the lead byte alone. The lead's payload bits are then
        // masked, with 0x1F for two bytes, 0x0F for three and 0x07 for four.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = lead < 0x80 ? lead : lead & (0x3F >> (length - 1));
        // Each following byte adds six bits: E3 81 82 gives 0x03, then 0xC1, then 0x3042, which
        // IsWide counts as two cells. A sequence cut short by the end of the text stops early.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        width += IsWide(c) ? 2 : 1;
        i += length;
    }
    return width;
}

void CTablePrinter::AddRow(std::vector<std::string> row)
{
    for (std::string& cell : row)
        cell = EscapeControls(Utf8FromBytes(cell));
    m_rows.push_back(std::move(row));
}

void CTablePrinter::Print(std::ostream& out) const
{
    std::vector<std::size_t> widths;
    for (const auto& row : m_rows) {
        // Rows may differ in length, so widths grows to the longest row; a missing cell adds
        // nothing to its column.
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
    for (const auto& row : m_rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size())
                line.append(widths[c] - DisplayWidth(row[c]) + 2, ' ');
        }
        // An empty last cell must not leave the padding before it at the end of the line.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}
