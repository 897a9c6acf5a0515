/*
 * Identifies the devices on a set of serial ports, one worker per port through RunInParallel, and
 * records each port's names, answer state, model, version and, on request, a fingerprint of all
 * its settings. Nothing is written to a device. A CPrivateException on one port only fills that
 * port's message, so the other ports carry on.
 */
#include "fleet/inventory.h"

#include "device/com_port_list.h"
#include "device/serial_adapters.h"
#include "text/private_exception.h"

#include <filesystem>
#include <system_error>

PortNames NamesOfPort(const std::string& port)
{
    // strNode starts as the port itself and is only replaced if the canonical path resolves.
    PortNames names{port, StableNameOf(CSerialAdapterFolders::FromEnvironment().byId, port)};
    // The error_code overloads report failures here instead of throwing, so a missing or
    // unreadable path leaves the port name as the node.
    std::error_code error;
    if (std::filesystem::exists(port, error)) {
        const std::filesystem::path node = std::filesystem::canonical(port, error);
        if (!error)
            names.strNode = node.string();
    }
    // If neither lookup found a different name, there is no stable name to report, and strStable
    // is left empty.
    if (names.strStable == port && names.strNode == port)
        names.strStable.clear();
    return names;
}

std::vector<std::string> AdapterPorts(const CComPortList& list)
{
    std::vector<std::string> ports;
    // Only entries that report a USB maker or product are kept; each one is listed by its path
    // name.
    for (const CComPortEntry& entry : list.Entries())
        if (!entry.port.strUsbMaker.empty() || !entry.port.strUsbProduct.empty())
            ports.push_back(entry.strPathName);
    return ports;
}

namespace {

InventoryEntry Inventory(const std::string& port, bool fingerprint, const FleetRunOptions& options, std::size_t index)
{
    InventoryEntry entry;
    entry.strPort = port;
    entry.names = NamesOfPort(port);
    try {
        CFleetDevice device(port, options.lineFactory, options.Stop());
        options.Tell(index, FleetPhase::Identifying);
        // If Identify throws, state keeps its default of Unavailable, and the message comes from
        // the exception.
        entry.state = device.Identify();
        entry.strMessage = device.Message();
        if (entry.state != PortState::Answering)
            return entry;
        entry.strModel = device.ModelCode();
        entry.strModelName = device.ModelName();
        entry.strVersion = device.Version();
        if (fingerprint) {
            options.Tell(index, FleetPhase::Reading);
            // If the full read fails after identification, the entry stays Answering with an empty
            // fingerprint, and the catch explains why.
            device.Upload();
            entry.strFingerprint = SettingsFingerprint(device.Device().Parameters());
        }
    } catch (const CPrivateException& failure) {
        entry.strMessage = failure.m_strMessage;
    }
    return entry;
}

} // namespace

std::vector<InventoryEntry> TakeInventory(const std::vector<std::string>& ports, bool fingerprint,
                                          const FleetRunOptions& options)
{
    // Sized up front so each worker writes only its own slot and no lock is needed; results keep
    // the order of ports.
    std::vector<InventoryEntry> entries(ports.size());
    RunInParallel(ports.size(), options.nJobs, [&](std::size_t k) {
        entries[k] = Inventory(ports[k], fingerprint, options, k);
        options.Tell(k, FleetPhase::Ended);
    });
    return entries;
}
