/*
 * Maps Linux serial device nodes to the stable links in a by-id folder, and reads adapter facts
 * from sysfs and udev rule files. StableLinks resolves each link in the folder to the node it
 * leads to now. WithStableNames and StableNameOf use that list to name ports by link.
 * AdapterListStamp joins it with the ttyUSB/ttyACM listing of /dev, so comparing two stamps shows
 * an adapter coming or going. Filesystem errors are taken through error codes, so a missing folder
 * gives an empty result instead of an exception.
 */
#include "device/serial_adapters.h"

#include "device/com_port_list.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path FolderFromEnvironment(const char* variable, fs::path fallback)
{
    const char* value = std::getenv(variable);
    // An unset variable and an empty one both fall back to the default folder.
    return value != nullptr && *value != '\0' ? fs::path(value) : fallback;
}

std::string Canonical(const std::string& path)
{
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    // A path that cannot be resolved, such as a missing node, is returned as given, so comparisons
    // fall back to its literal text.
    return error ? path : resolved.string();
}

// "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0" → "FTDI FT232R USB UART A50285BI": the link
// name without its bus and interface parts, blanks where udev put underscores.
std::string NameFromLink(const std::string& link)
{
    std::string name = fs::path(link).filename().string();
    for (const std::string_view bus : {"usb-", "pci-"})
        if (name.starts_with(bus))
            name.erase(0, bus.size());
    // rfind cuts at the last "-if", so "…A50285BI-if00-port0" loses both "-if00" and "-port0". The
    // interface > 0 test keeps a name that starts with "-if" from being cut to nothing.
    if (const std::size_t interface = name.rfind("-if"); interface != std::string::npos && interface > 0)
        name.erase(interface);
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

}  // namespace

CSerialAdapterFolders CSerialAdapterFolders::FromEnvironment()
{
    const CSerialAdapterFolders defaults;
    return {FolderFromEnvironment("Z9_SERIAL_BY_ID", defaults.byId), FolderFromEnvironment("Z9_SYSFS_ROOT", defaults.sysfs)};
}

std::vector<CStableLink> StableLinks(const fs::path& folder)
{
    std::vector<CStableLink> links;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code broken;
        const fs::path target = fs::canonical(entry.path(), broken);
        // canonical fails for a dangling link, so links to unplugged adapters are dropped; plain
        // files in the folder fail the is_symlink test and are skipped too.
        if (!broken && entry.is_symlink(broken))
            links.push_back({entry.path().string(), target.string()});
    }
    // Sorting by link name makes the list, and so the stamp, independent of directory order.
    std::sort(links.begin(), links.end(), [](const CStableLink& a, const CStableLink& b) { return a.strLink < b.strLink; });
    return links;
}

std::vector<CSystemPort> WithStableNames(std::vector<CSystemPort> ports, const std::vector<CStableLink>& links)
{
    for (const CStableLink& link : links) {
        const auto listed = std::find_if(ports.begin(), ports.end(), [&](const CSystemPort& port) {
            // Only a port not yet renamed matches (strDevice empty), so a second link to the same
            // node does not match it again and is added as a port of its own.
            return port.strDevice.empty() && Canonical(port.strPath) == link.strDevice;
        });
        if (listed != ports.end()) {
            // The node path moves to strDevice before the link replaces it as the port's path.
            listed->strDevice = listed->strPath;
            listed->strPath = link.strLink;
        } else {
            ports.push_back({link.strLink, NameFromLink(link.strLink), "", "", "", link.strDevice});
        }
    }
    return ports;
}

std::string StableNameOf(const fs::path& folder, const std::string& port)
{
    std::error_code error;
    // An empty name, a link, or a path that does not exist is returned unchanged; only an existing
    // plain node is looked up.
    if (port.empty() || fs::is_symlink(fs::symlink_status(port, error)) || !fs::exists(port, error))
        return port;
    const std::string device = Canonical(port);
    for (const CStableLink& link : StableLinks(folder))
        if (link.strDevice == device)
            return link.strLink;
    return port;
}

std::string AdapterListStamp(const CSerialAdapterFolders& folders)
{
    std::string stamp;
    for (const CStableLink& link : StableLinks(folders.byId))
        stamp += link.strLink + '>' + link.strDevice + '\n';
    std::error_code error;
    std::vector<std::string> nodes;
    // Node names are listed as well, so an adapter without a by-id link still changes the stamp.
    for (const fs::directory_entry& entry : fs::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("ttyUSB") || name.starts_with("ttyACM"))
            nodes.push_back(name);
    }
    std::sort(nodes.begin(), nodes.end());
    for (const std::string& node : nodes)
        stamp += node + '\n';
    return stamp;
}

std::optional<int> ReadLatencyTimer(const fs::path& sysfs, const std::string& devicePath)
{
    const std::string name = fs::path(Canonical(devicePath)).filename().string();
    // For a link resolving to /dev/ttyUSB0 this reads
    // <sysfs>/class/tty/ttyUSB0/device/latency_timer.
    std::ifstream file(sysfs / "class" / "tty" / name / "device" / "latency_timer");
    std::string text;
    if (name.empty() || !std::getline(file, text))
        return std::nullopt;
    int milliseconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
    // from_chars needs at least one leading digit and ignores what follows it, so "16x" gives 16;
    // a negative value gives nothing.
    if (error != std::errc() || end == text.data() || milliseconds < 0)
        return std::nullopt;
    return milliseconds;
}

bool EventCharRuleInstalled(const std::vector<std::filesystem::path>& folders)
{
    for (const fs::path& folder : folders) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            if (entry.path().extension() != ".rules")
                continue;
            std::ifstream rules(entry.path());
            // Only lines starting with '#' are skipped as comments; the first matching rule in any
            // folder ends the search.
            for (std::string line; std::getline(rules, line);)
                if (!line.starts_with('#') && line.find("ATTR{event_char}=") != std::string::npos)
                    return true;
        }
    }
    return false;
}

std::vector<std::filesystem::path> UdevRuleFolders()
{
    // A set, non-empty Z9_UDEV_RULES replaces all four system folders instead of adding to them.
    if (const char* folder = std::getenv("Z9_UDEV_RULES"); folder != nullptr && *folder != '\0')
        return {folder};
    return {"/etc/udev/rules.d", "/run/udev/rules.d", "/lib/udev/rules.d", "/usr/lib/udev/rules.d"};
}
