#include "device/serial_line_factory.h"

#include "device/sim_serial_line.h"
#include "device/termios_serial_line.h"

std::unique_ptr<ISerialLine> CreateSerialLine(const std::string& portName)
{
    if (!SimulatedModelCode(portName).empty())
        return std::make_unique<CSimSerialLine>();
    return std::make_unique<CTermiosSerialLine>();
}
