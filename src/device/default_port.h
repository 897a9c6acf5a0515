#pragma once

#include <string>

class CComPortList;
class IUserSettings;

// The port to use when none is stored: on Windows "COM1"; elsewhere the first USB serial
// adapter (on-board ttyS ports are mostly phantoms without a UART), else the simulated DC-input
// conditioner, so a first start without hardware reaches a live device.
std::string DefaultPortName(const CComPortList& ports);

// A serial port as the help texts show one: "COM3" on Windows, a USB adapter elsewhere.
std::string ExamplePortName();

// The stored port, or DefaultPortName of the ports present now.
std::string StoredOrDefaultPortName(const IUserSettings& settings);
// The stored port, or DefaultPortName of ports.
std::string StoredOrDefaultPortName(const IUserSettings& settings, const CComPortList& ports);
