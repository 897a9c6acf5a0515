/*
 * Compares a device node's owner group and mode with the process's effective and supplementary
 * groups, then looks the group's name up.
 */
#include "device/port_permission.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

bool ProcessIsInGroup(gid_t group)
{
    if (::getegid() == group)
        return true;
    // Asked once for the count, then for the list; a failed call leaves filled at or below zero,
    // which counts as not a member.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
    const int filled = ::getgroups(count, groups.data());
    return filled > 0 && std::find(groups.begin(), groups.begin() + filled, group) != groups.begin() + filled;
}

std::string GroupName(gid_t group)
{
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    // An unknown group, or an entry too large for the 16 KiB buffer, gives an empty name, and so
    // no suggestion.
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->gr_name;
    return {};
}

} // namespace

std::string GroupGrantingAccess(const std::string& path)
{
    struct stat node {};
    if (::stat(path.c_str(), &node) != 0)
        return {};
    constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;
    if (node.st_gid == 0 || (node.st_mode & kGroupReadWrite) != kGroupReadWrite || ProcessIsInGroup(node.st_gid))
        return {};
    return GroupName(node.st_gid);
}
