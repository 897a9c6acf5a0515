/*
 * Quotes a text for one CSV cell only when it needs it: a"b becomes "a""b", quotes included.
 */
#include "text/csv_field.h"

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}
