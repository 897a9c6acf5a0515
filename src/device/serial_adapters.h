#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct CSystemPort;

// Where Linux shows its serial adapters: the folder of links named after each USB adapter
// (maker, product, serial number), which survive replugging and renumbering, and the root of
// sysfs. Z9_SERIAL_BY_ID and Z9_SYSFS_ROOT stand in for them, so tests can fake an adapter.
struct CSerialAdapterFolders {
    std::filesystem::path byId = "/dev/serial/by-id";
    std::filesystem::path sysfs = "/sys";

    static CSerialAdapterFolders FromEnvironment();
};

// A stable link and the device node it leads to now.
struct CStableLink {
    std::string strLink;    // /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0
    std::string strDevice;  // /dev/ttyUSB0
};

// The links in folder that lead to an existing device, in name order.
std::vector<CStableLink> StableLinks(const std::filesystem::path& folder);

// Each port a stable link leads to is named by the link (its device node kept beside it); a link
// to a device the system did not list (a pseudo-terminal) is added with a name read from the link.
std::vector<CSystemPort> WithStableNames(std::vector<CSystemPort> ports, const std::vector<CStableLink>& links);

// The stable link in folder that leads to a plain device node now (a port stored by an older
// version as /dev/ttyUSB0), so that reopening finds the same adapter after renumbering; the
// port itself when it is a link already or no link leads to it.
std::string StableNameOf(const std::filesystem::path& folder, const std::string& port);

// What changes when an adapter comes or goes: the stable links with their targets and the USB
// serial device nodes. Reads two folder listings only; never opens a port.
std::string AdapterListStamp(const CSerialAdapterFolders& folders);

// Whether a udev rule in one of folders (each *.rules file) sets an adapter's event character
// (ATTR{event_char}=…). The attribute itself is write-only, so the rule is all that can be seen.
bool EventCharRuleInstalled(const std::vector<std::filesystem::path>& folders);
// Where udev reads its rules: /etc, /run and /lib, or the one folder Z9_UDEV_RULES names (tests).
std::vector<std::filesystem::path> UdevRuleFolders();

// The latency timer of the adapter behind a device node (FTDI: class/tty/<name>/device/latency_timer
// under sysfs), in milliseconds; nothing where the adapter has none.
std::optional<int> ReadLatencyTimer(const std::filesystem::path& sysfs, const std::string& devicePath);
