/*
 * Chooses the line implementation for a port name: a simulated device, then a network port,
 * otherwise the platform's own serial line.
 */
#include "device/serial_line_factory.h"

#include "device/network_port_name.h"
#include "device/network_serial_line.h"
#include "device/sim_serial_line.h"
#ifdef _WIN32
#include "device/win32_serial_line.h"
using CSystemSerialLine = CWin32SerialLine;
#else
#include "device/termios_serial_line.h"
using CSystemSerialLine = CTermiosSerialLine;
#endif

std::unique_ptr<ISerialLine> CreateSerialLine(const std::string& portName)
{
    // The simulated test comes first, so it wins for a name that would also count as a network
    // port.
    if (!SimulatedModelCode(portName).empty())
        return std::make_unique<CSimSerialLine>();
    if (IsNetworkPortName(portName))
        return std::make_unique<CNetworkSerialLine>();
    return std::make_unique<CSystemSerialLine>();
}
