#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A serial port as the system reports it.
struct CSystemPort {
    std::string strPath;         // what the serial line opens, e.g. /dev/ttyUSB0
    std::string strDescription;  // the system's readable name, may be empty
    std::string strUsbMaker;
    std::string strUsbProduct;
    std::string strUsbSerial{};
    std::string strDevice{};  // for a port named by its stable link: the device node behind it now
};

// One entry of the port list.
struct CComPortEntry {
    std::string strPathName;
    std::string strDisplayName;
    CSystemPort port;  // all the system said about it (empty for simulator ports)
    bool bUndiscovered = false;  // a kept port (KeepPort) that no system source lists now
};

// The ports a user can pick: the system's serial ports in name order, the network ports added
// (AddNetworkPorts), then the built-in simulated conditioners ("sim:<model code>").
class CComPortList {
public:
    // Enumerates the system's ports now; a failing enumeration lists the simulators only.
    CComPortList();
    explicit CComPortList(std::vector<CSystemPort> systemPorts);

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // Both are empty for k outside the list.
    std::string GetPathName(int k) const;
    std::string GetDisplayName(int k) const;
    const std::vector<CComPortEntry>& Entries() const { return m_entries; }

    // The entry to preselect for a stored port name: the last exact match, else the entry whose
    // stable link leads to that device node now, else 0.
    int IndexOf(const std::string& pathName) const;
    // Whether IndexOf finds the port rather than falling back to 0.
    bool Lists(const std::string& pathName) const;
    // Puts a port the lists do not show (a link, a terminal, an adapter unplugged now) first,
    // so that choosing nothing else never replaces a stored port that works.
    void KeepPort(const std::string& pathName, const std::string& displayName);
    // The network ports the user added, after the system's ports and before the simulators.
    void AddNetworkPorts(const std::vector<std::string>& ports);

private:
    std::optional<int> Find(const std::string& pathName) const;

    std::vector<CComPortEntry> m_entries;
};

// The serial ports the system reports: through libserialport with USB adapters named by their
// stable links (WithStableNames), or on Windows through SetupAPI (WindowsComPorts of what it finds).
std::vector<CSystemPort> EnumerateSystemPorts();

// Windows port names: the name a port opens by, "COM3", or from port 10 on only the
// device-namespace form "\\.\COM12".
std::string ComPortPathName(int number);
// The number n of a "COM<n>" name (letters in any case, at least one digit, nothing else).
std::optional<int> ComPortNumber(std::string_view name);
// The ports of a Windows system: COM1 … COM16 always, each replaced by the port found with
// its number (number → readable name, "" when it has none), in port-number order.
std::vector<CSystemPort> WindowsComPorts(const std::map<int, std::string>& found);
