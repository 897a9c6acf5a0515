/*
 * Keeps the user's network ports as one space-separated settings entry, reading it back with
 * malformed names and repeats dropped.
 */
#include "device/network_ports_store.h"

#include "device/network_port_name.h"
#include "platform/user_settings.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr const char* kSection = "ComSettings";
constexpr const char* kEntry = "NetworkPorts";

}  // namespace

std::vector<std::string> StoredNetworkPorts(const IUserSettings& store)
{
    // Space-separated: a well-formed network port name has no space in it.
    std::istringstream names(store.GetProfileString(kSection, kEntry, ""));
    std::vector<std::string> ports;
    for (std::string name; names >> name;)
        if (ParseNetworkPortName(name) && std::find(ports.begin(), ports.end(), name) == ports.end())
            ports.push_back(name);
    return ports;
}

void AddStoredNetworkPort(IUserSettings& store, const std::string& port)
{
    std::vector<std::string> ports = StoredNetworkPorts(store);
    // A malformed or already known port leaves the entry untouched.
    if (!ParseNetworkPortName(port) || std::find(ports.begin(), ports.end(), port) != ports.end())
        return;
    ports.push_back(port);
    std::string joined;
    for (const std::string& name : ports)
        joined += (joined.empty() ? "" : " ") + name;
    store.WriteProfileString(kSection, kEntry, joined);
}
