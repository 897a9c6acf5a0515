/*
 * Picks a serial port name when settings hold none. Windows always gets "COM1". Elsewhere the
 * first listed port that has USB maker or product data is chosen, with a simulated port as the
 * last resort.
 */
#include "device/default_port.h"

#include "device/com_port_list.h"
#include "platform/user_settings.h"

std::string DefaultPortName([[maybe_unused]] const CComPortList& ports)
{
#ifdef _WIN32
    return "COM1";
#else
    // An entry counts as USB when either string is non-empty, and the first such entry in list
    // order wins.
    for (const CComPortEntry& entry : ports.Entries()) {
        if (!entry.port.strUsbMaker.empty() || !entry.port.strUsbProduct.empty())
            return entry.strPathName;
    }
    return "sim:Z9RXV";
#endif
}

std::string ExamplePortName()
{
#ifdef _WIN32
    return "COM3";
#else
    return "/dev/ttyUSB0";
#endif
}

std::string StoredOrDefaultPortName(const IUserSettings& settings)
{
    std::string stored = settings.GetProfileString("ComSettings", "COMPortName", "");
    // This overload builds a fresh CComPortList at call time; the other uses the caller's list.
    return stored.empty() ? DefaultPortName(CComPortList()) : stored;
}

std::string StoredOrDefaultPortName(const IUserSettings& settings, const CComPortList& ports)
{
    std::string stored = settings.GetProfileString("ComSettings", "COMPortName", "");
    return stored.empty() ? DefaultPortName(ports) : stored;
}
