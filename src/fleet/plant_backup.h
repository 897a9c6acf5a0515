#pragma once

#include "fleet/fleet_run.h"

#include <string>
#include <vector>

// One device's backup: where its settings went, or why they did not.
struct BackupEntry {
    std::string strPort;
    std::string strStable;    // the port's stable name, where it has one
    std::string strModel;     // as the device reported it
    std::string strVersion;
    std::string strTime;      // ISO 8601 UTC, when the settings had been read
    std::string strFile;      // the file's name inside the folder
    std::string strSha256;    // SettingsFingerprint of what was read: also the file's SHA-256
    std::string strMessage;   // why it failed; "" when it was saved
    double dSeconds = 0;

    bool Saved() const { return strMessage.empty(); }
};

// The name of a device's backup file: its port's last name part and its model code, each kept to
// letters, digits, '-' and '.', joined by '_': "usb-FTDI_…-port0_Z9RXT.cfg", "sim_Z9RXV_Z9RXV.cfg".
std::string BackupFileName(const std::string& port, const std::string& model);

// Reads every device's settings into its own file of dir (each written atomically), one worker
// per port; a failure on one port never stops the others. Then writes dir/manifest.json.
std::vector<BackupEntry> BackupPlant(const std::string& dir, const std::vector<std::string>& ports,
                                     const FleetRunOptions& options);

// The manifest: {"devices": [{port, stableName, model, version, time, file, sha256}],
// "failed": [{port, message}]}.
std::string ManifestText(const std::vector<BackupEntry>& entries);
