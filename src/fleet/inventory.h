#pragma once

#include "fleet/fleet_device.h"
#include "fleet/fleet_run.h"

#include <string>
#include <vector>

class CComPortList;

// How a port is named: the device node it leads to now and its stable name, where it has them.
struct PortNames {
    std::string strNode;    // /dev/ttyUSB0 for a link to it; the port itself otherwise
    std::string strStable;  // the by-id link to that node; "" where there is none
};
PortNames NamesOfPort(const std::string& port);

// The ports an inventory looks at when none are named: every USB serial adapter, by its stable
// name (on-board ports are mostly phantoms without a UART, and simulators are no hardware).
std::vector<std::string> AdapterPorts(const CComPortList& list);

// What a port told an inventory. Model, name and version are empty unless it is answering.
struct InventoryEntry {
    std::string strPort;
    PortNames names;
    PortState state = PortState::Unavailable;
    std::string strModel;
    std::string strModelName;
    std::string strVersion;
    std::string strFingerprint;  // with fingerprints asked for: SettingsFingerprint of a full read
    std::string strMessage;      // why a port is not answering, or why its fingerprint is missing
};

// Identifies the device on every port, one worker per port; writes nothing. With fingerprint,
// also reads every setting of each answering device.
std::vector<InventoryEntry> TakeInventory(const std::vector<std::string>& ports, bool fingerprint,
                                          const FleetRunOptions& options);
