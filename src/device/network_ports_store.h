#pragma once

#include <string>
#include <vector>

class IUserSettings;

// The network ports the user added ("rfc2217://…", "socket://…"), kept beside the stored port
// so that every port list offers them again; in the order they were added, each once.
std::vector<std::string> StoredNetworkPorts(const IUserSettings& store);
void AddStoredNetworkPort(IUserSettings& store, const std::string& port);
