#pragma once

#include <nlohmann/json.hpp>

#include <string>

class CParBase;

// What a device reports, as JSON of one shape for every command: fixed English keys, numbers as
// numbers, units as codes, localised texts only in fields whose names end in Label or Text.

// The unit of a live row (kFirstLiveValueId … kLastLiveValueId) in the loaded language.
std::string LiveUnitText(const CParBase& set, int id);

// The unit a row's value text carries as "number (unit)"; "" when it carries none. Entries of a
// list may hold parentheses of their own, so only a text that the unit changes has one.
std::string UnitTextOf(const CParBase& set, int id);

// The ASCII code of a unit text of the loaded language ("mA", "degC", "ohm", "%"), the same in
// every language; "" for none, and a text without a code as it stands.
std::string UnitCode(const std::string& unitText);

// A row of the device information: "id", "captionLabel", "valueText" and, for a measured value,
// "value" (null when unread) and "unit", with "percent" for the live inputs and outputs; for
// the model and software version, the device's own text as "value".
nlohmann::json DeviceInfoRowJson(const CParBase& set, int id);

// The live inputs and outputs of both channels as rows.
nlohmann::json LiveRowsJson(const CParBase& set);

// Both channels' status: [{"channel": 1, "word": n, "flags": {...}}, ...]; word and flags are
// null for a word that could not be read.
nlohmann::json StatusJson(const CParBase& set);
