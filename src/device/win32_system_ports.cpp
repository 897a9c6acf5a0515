/*
 * Lists the present COM ports on Windows through SetupAPI. SetupApiPorts walks each present device
 * of the COM port interface class, reads its port number from the PortName value of its hardware
 * key and its friendly name from the device properties, and collects them keyed by number. Devices
 * whose PortName gives no number are left out, and the map is handed to WindowsComPorts.
 */
#include "device/com_port_list.h"
#include "platform/win32_text.h"

#include <windows.h>
#include <setupapi.h>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The COM port device interface class.
const GUID kComPortInterface = {0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};

// A string value read into a 512-byte buffer; anything but a plain string reads as nothing.
using TextBuffer = std::array<wchar_t, 256>;

std::optional<std::string> BufferText(const TextBuffer& buffer, DWORD type, DWORD bytes)
{
    if (type != REG_SZ)
        return std::nullopt;
    // Example: "COM3" with its terminator is 10 bytes, 5 wide characters, cut at the NUL to
    // "COM3"; the length is capped at the buffer's 256 characters, and a value without a NUL is
    // kept whole.
    const std::size_t length = std::min<std::size_t>(bytes / sizeof(wchar_t), buffer.size());
    std::wstring_view text(buffer.data(), length);
    text = text.substr(0, text.find(L'\0'));
    return Utf8FromWide(text);
}

// The number of the port in the device's hardware key ("PortName" = "COM<n>").
std::optional<int> PortNumber(HDEVINFO devices, SP_DEVINFO_DATA& device)
{
    HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    if (key == INVALID_HANDLE_VALUE)
        return std::nullopt;
    TextBuffer buffer{};
    DWORD type = 0;
    // A value larger than the buffer makes the query fail, and the device is skipped.
    DWORD bytes = sizeof(buffer);
    const LSTATUS status =
        RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    const std::optional<std::string> name = BufferText(buffer, type, bytes);
    return name ? ComPortNumber(*name) : std::nullopt;
}

std::string FriendlyName(HDEVINFO devices, SP_DEVINFO_DATA& device)
{
    TextBuffer buffer{};
    DWORD type = 0;
    DWORD bytes = sizeof(buffer);
    // A missing or too long friendly name gives an empty string; the port is still listed.
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME, &type,
                                           reinterpret_cast<BYTE*>(buffer.data()), sizeof(buffer), &bytes))
        return {};
    return BufferText(buffer, type, bytes).value_or(std::string());
}

// The present COM ports with their friendly names ("USB Serial Port (COM3)").
std::map<int, std::string> SetupApiPorts()
{
    std::map<int, std::string> found;
    HDEVINFO devices = SetupDiGetClassDevsW(&kComPortInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (devices == INVALID_HANDLE_VALUE)
        return found;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    // Enumeration ends at the first index SetupDiEnumDeviceInfo does not fill; two devices with
    // the same number keep the later friendly name.
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index)
        if (const std::optional<int> number = PortNumber(devices, device))
            found[*number] = FriendlyName(devices, device);
    SetupDiDestroyDeviceInfoList(devices);
    return found;
}

} // namespace

std::vector<CSystemPort> EnumerateSystemPorts()
{
    return WindowsComPorts(SetupApiPorts());
}
