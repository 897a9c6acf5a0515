#include "device/com_port_list.h"

#include <sim/sim_link.h>

#include <libserialport.h>

#include <algorithm>
#include <filesystem>

namespace {

std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

// The readable name of a port, with its short device name added where the
// description does not say it, so that two adapters of one kind can be told apart.
std::string DisplayName(const CSystemPort& port)
{
    const std::string shortName = std::filesystem::path(port.strPath).filename().string();
    std::string name = port.strDescription;
    if (name.empty())
        return shortName.empty() ? port.strPath : shortName;
    if (name.find(shortName) == std::string::npos)
        name += " (" + shortName + ")";
    return name;
}

} // namespace

std::vector<CSystemPort> EnumerateSystemPorts()
{
    std::vector<CSystemPort> ports;
    sp_port** list = nullptr;
    if (sp_list_ports(&list) != SP_OK)
        return ports;
    for (sp_port** it = list; *it != nullptr; ++it) {
        CSystemPort port;
        port.strPath = Text(sp_get_port_name(*it));
        port.strDescription = Text(sp_get_port_description(*it));
        if (sp_get_port_transport(*it) == SP_TRANSPORT_USB) {
            port.strUsbMaker = Text(sp_get_port_usb_manufacturer(*it));
            port.strUsbProduct = Text(sp_get_port_usb_product(*it));
        }
        ports.push_back(std::move(port));
    }
    sp_free_port_list(list);
    return ports;
}

CComPortList::CComPortList() : CComPortList(EnumerateSystemPorts()) {}

CComPortList::CComPortList(std::vector<CSystemPort> systemPorts)
{
    std::sort(systemPorts.begin(), systemPorts.end(),
              [](const CSystemPort& a, const CSystemPort& b) { return a.strPath < b.strPath; });
    for (auto& port : systemPorts) {
        std::string display = DisplayName(port);
        std::string path = port.strPath;
        m_entries.push_back({std::move(path), std::move(display), std::move(port)});
    }
    for (const std::string& model : z9sim::SimulatedModels()) {
        const std::string path = "sim:" + model;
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

int CComPortList::IndexOf(const std::string& pathName) const
{
    int found = 0;
    for (int k = 0; k < GetCount(); ++k)
        if (m_entries[static_cast<std::size_t>(k)].strPathName == pathName)
            found = k;
    return found;
}
