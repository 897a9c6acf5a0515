#pragma once

#include <ostream>
#include <string>
#include <vector>

// Prints rows as columns aligned by their width on a terminal, so that
// Japanese texts (two cells per character) line up too; no line ends in blanks. Cells may hold text from outside
// (a device's replies): they are printed as UTF-8 with their control characters escaped.
class CTablePrinter {
public:
    explicit CTablePrinter(std::vector<std::string> header) { AddRow(std::move(header)); }
    void AddRow(std::vector<std::string> row);
    void Print(std::ostream& out) const;

private:
    std::vector<std::vector<std::string>> m_rows;
};

// Terminal cells a UTF-8 text takes: East Asian wide characters count two.
std::size_t DisplayWidth(const std::string& text);
