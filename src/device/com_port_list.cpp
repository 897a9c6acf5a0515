/*
 * Builds the list of ports a user can pick: the system's serial ports in natural name order,
 * network ports inserted ahead of the simulated ones, and a stored port kept at the front when
 * nothing else lists it. Each entry pairs the path a line opens with a readable name made from the
 * system's description or USB details. Lookups try exact paths first, then the device node that a
 * stable link leads to. The Windows helpers turn port numbers into names that open and fill in
 * COM1 to COM16.
 */
#include "device/com_port_list.h"

#include "device/sim_serial_line.h"

#include <sim/sim_link.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <tuple>

namespace {

// ShortName strips this prefix, and ComPortPathName adds it for port numbers from 10 on.
const std::string_view kDeviceNamespace = "\\\\.\\";

// The name a user knows a port by: ttyUSB0 for /dev/ttyUSB0 and for a stable link leading to it
// now, COM12 for \\.\COM12.
std::string ShortName(const CSystemPort& port)
{
    // The current node comes first, so a stable link shows as its node's name, such as ttyUSB0,
    // rather than the link's own name.
    const std::string& path = port.strDevice.empty() ? port.strPath : port.strDevice;
    if (path.starts_with(kDeviceNamespace))
        return path.substr(kDeviceNamespace.size());
    return std::filesystem::path(path).filename().string();
}

// Ports in natural order of their short names: ttyS2 before ttyS10, COM9 before COM10.
bool ComesBefore(const CSystemPort& a, const CSystemPort& b)
{
    const auto split = [](const CSystemPort& port) {
        const std::string name = ShortName(port);
        // For ttyS10 the last non-digit is at 3, so digits is 4, the prefix is ttyS and the number
        // is 10. For an all-digit name, npos + 1 wraps to 0 and the whole name is the number.
        const std::size_t digits = name.find_last_not_of("0123456789") + 1;
        const std::string number = name.substr(digits);
        // Putting the digit count before the digits orders numbers by value without parsing:
        // ttyS2, with 1 digit, comes before ttyS10, with 2. The path breaks ties, and leading
        // zeros count, so 02 sorts after 9.
        return std::make_tuple(name.substr(0, digits), number.size(), number, port.strPath);
    };
    return split(a) < split(b);
}

// The readable name of a port, with its short device name added where the description does
// not say it, so that two adapters of one kind can be told apart. An adapter named by its stable
// link always shows the node it has now, after maker, product and serial number where known.
std::string DisplayName(const CSystemPort& port)
{
    const std::string shortName = ShortName(port);
    std::string name = port.strDescription;
    // A port named by a stable link always gets the short name appended. Maker, product and serial
    // replace the description only when maker or product is known: maker M, product P and serial 7
    // give "M P #7 (ttyUSB0)".
    if (!port.strDevice.empty()) {
        if (!port.strUsbMaker.empty() || !port.strUsbProduct.empty()) {
            name = port.strUsbMaker;
            if (!port.strUsbProduct.empty())
                name += (name.empty() ? "" : " ") + port.strUsbProduct;
            if (!port.strUsbSerial.empty())
                name += " #" + port.strUsbSerial;
        }
        return name + " (" + shortName + ")";
    }
    // Without a description the short name stands alone, or the raw path when that is empty too.
    if (name.empty())
        return shortName.empty() ? port.strPath : shortName;
    // An empty shortName is always found, so nothing is appended in that case.
    if (name.find(shortName) == std::string::npos)
        name += " (" + shortName + ")";
    return name;
}

} // namespace

// Delegates to the other constructor, so both share the sorting and the simulator entries.
CComPortList::CComPortList() : CComPortList(EnumerateSystemPorts()) {}

CComPortList::CComPortList(std::vector<CSystemPort> systemPorts)
{
    // The simulators are appended after the sorted system ports, so they always come last.
    std::sort(systemPorts.begin(), systemPorts.end(), ComesBefore);
    for (auto& port : systemPorts) {
        std::string display = DisplayName(port);
        std::string path = port.strPath;
        m_entries.push_back({std::move(path), std::move(display), std::move(port)});
    }
    for (const std::string& model : z9sim::SimulatedModels()) {
        const std::string path = "sim:" + model;
        // Simulator entries show their path as their name and carry an empty CSystemPort.
        m_entries.push_back({path, path, {}});
    }
}

std::string CComPortList::GetPathName(int k) const
{
    return k >= 0 && k < GetCount() ? m_entries[static_cast<std::size_t>(k)].strPathName : std::string();
}

std::string CComPortList::GetDisplayName(int k) const
{
    return k >= 0 && k < GetCount() ? m_entries[static_cast<std::size_t>(k)].strDisplayName : std::string();
}

std::optional<int> CComPortList::Find(const std::string& pathName) const
{
    // The loop does not stop at a match, so with duplicate paths the last one wins. The
    // stable-link pass runs only when there is no exact match and the name is not empty, since
    // simulator and network entries have an empty strDevice.
    std::optional<int> found;
    for (int k = 0; k < GetCount(); ++k)
        if (m_entries[static_cast<std::size_t>(k)].strPathName == pathName)
            found = k;
    for (int k = 0; k < GetCount() && !found && !pathName.empty(); ++k)
        if (m_entries[static_cast<std::size_t>(k)].port.strDevice == pathName)
            found = k;
    return found;
}

int CComPortList::IndexOf(const std::string& pathName) const
{
    // For an unknown name this falls back to entry 0, which is the kept port after KeepPort.
    return Find(pathName).value_or(0);
}

bool CComPortList::Lists(const std::string& pathName) const
{
    return Find(pathName).has_value();
}

void CComPortList::KeepPort(const std::string& pathName, const std::string& displayName)
{
    // Nothing is added for an empty name or for one that Find already resolves, through a stable
    // link included, so no entry appears twice.
    if (pathName.empty() || Lists(pathName))
        return;
    CComPortEntry kept{pathName, displayName.empty() ? pathName : displayName, {}, true};
    m_entries.insert(m_entries.begin(), std::move(kept));
}

void CComPortList::AddNetworkPorts(const std::vector<std::string>& ports)
{
    // Simulator entries are recognised by SimulatedModelCode of their path; when there are none,
    // firstSimulator is end and the network ports are appended.
    const auto firstSimulator = std::find_if(m_entries.begin(), m_entries.end(), [](const CComPortEntry& entry) {
        return !SimulatedModelCode(entry.strPathName).empty();
    });
    std::vector<CComPortEntry> added;
    // Lists checks only the entries already present, so a port that appears twice in ports is
    // added twice.
    for (const std::string& port : ports)
        if (!Lists(port))
            added.push_back({port, port, {}, false});
    // m_entries is not changed between the find_if and this insert, so firstSimulator still points
    // into it.
    m_entries.insert(firstSimulator, added.begin(), added.end());
}

std::string ComPortPathName(int number)
{
    const std::string name = "COM" + std::to_string(number);
    // Port 9 gives COM9, while port 12 gives the device-namespace form of COM12.
    return number < 10 ? name : std::string(kDeviceNamespace) + name;
}

std::optional<int> ComPortNumber(std::string_view name)
{
    constexpr std::string_view kPrefix = "COM";
    // The name must be longer than the prefix to hold a digit, and the prefix matches in any case,
    // so com7 gives 7.
    if (name.size() <= kPrefix.size())
        return std::nullopt;
    for (std::size_t i = 0; i < kPrefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != kPrefix[i])
            return std::nullopt;
    const std::string_view digits = name.substr(kPrefix.size());
    int number = 0;
    // A leading minus parses but fails number < 1, as does COM0; COM3x fails the end check, and a
    // number too large to fit gives an error.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Digits only, nothing after them; port numbers start at 1.
    if (error != std::errc() || end != digits.data() + digits.size() || number < 1)
        return std::nullopt;
    return number;
}

std::vector<CSystemPort> WindowsComPorts(const std::map<int, std::string>& found)
{
    std::map<int, std::string> names;
    // The map keeps the ports in number order, so a found port 20 follows COM16, and a found empty
    // name replaces the default one.
    for (int number = 1; number <= 16; ++number)
        names[number] = "COM" + std::to_string(number);
    for (const auto& [number, name] : found)
        names[number] = name;
    std::vector<CSystemPort> ports;
    for (const auto& [number, name] : names)
        ports.push_back({ComPortPathName(number), name, {}, {}});
    return ports;
}
