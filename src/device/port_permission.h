#pragma once

#include <string>

// The group to suggest joining for a device node the user may not open: the group that owns
// it, when its members may read and write it, it is not the superuser's group (joining that
// would hand out the whole system) and the process is not in it already. Empty otherwise,
// and for a node that does not exist.
std::string GroupGrantingAccess(const std::string& path);
