#pragma once

#include <string>

class CParBase;

// A set read from a device: the model code it answered with (else the set's own), and its
// identification (model name and software version).
std::string ReportedModelCode(const CParBase& set);
std::string DeviceIdentification(const CParBase& set);
