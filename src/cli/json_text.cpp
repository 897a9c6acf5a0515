/*
 * Prints JSON after rebuilding it with every string and key passed through Utf8FromBytes; JsonText
 * indents by two, and JsonLine writes a single line.
 */
#include "cli/json_text.h"

#include "text/outside_text.h"

namespace {

// Recurses through arrays and objects; numbers, booleans and null come back unchanged. When two
// keys convert to the same text, the value converted last wins.
nlohmann::json WithUtf8Strings(const nlohmann::json& value)
{
    if (value.is_string())
        return Utf8FromBytes(value.get_ref<const std::string&>());
    if (value.is_array()) {
        nlohmann::json array = nlohmann::json::array();
        for (const nlohmann::json& element : value)
            array.push_back(WithUtf8Strings(element));
        return array;
    }
    if (value.is_object()) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, element] : value.items())
            object[Utf8FromBytes(key)] = WithUtf8Strings(element);
        return object;
    }
    return value;
}

} // namespace

std::string JsonText(const nlohmann::json& value)
{
    // Nothing invalid is left to replace; the handler only keeps a slip from aborting.
    return WithUtf8Strings(value).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonLine(const nlohmann::json& value)
{
    return WithUtf8Strings(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
