#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The JSON text of value, indented by two. Every string, key or value, is made UTF-8 first
// (Utf8FromBytes): texts come from devices and language files, and a byte that is not UTF-8
// must never end the program.
std::string JsonText(const nlohmann::json& value);

// The same on one line, for output that is read line by line.
std::string JsonLine(const nlohmann::json& value);
