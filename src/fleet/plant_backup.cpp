/*
 * Saves the settings of every device on a set of ports into one folder, one worker per port, and
 * then writes a JSON manifest that lists the saved and failed ports. Each worker identifies its
 * device, reads all its settings, names the file from the port's stable name (or the port) and
 * model code, saves the file, and fingerprints it. A failure on one port becomes that entry's
 * message. The manifest is written only after every worker has ended.
 */
#include "fleet/plant_backup.h"

#include "fleet/fleet_device.h"
#include "fleet/inventory.h"
#include "model/par_base.h"
#include "platform/atomic_file.h"
#include "text/iso_time.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>

namespace {

constexpr const char* kManifestName = "manifest.json";

std::string NamePart(const std::string& text)
{
    std::string part;
    for (const char c : text)
        part += std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' ? c : '_';
    return part;
}

// The part of a port's name that tells ports apart: what follows its last '/'.
std::string PortPart(const std::string& port)
{
    const std::size_t slash = port.find_last_of('/');
    // A port with no '/' or ending in '/' is kept whole; "/dev/ttyUSB0" gives "ttyUSB0".
    return slash == std::string::npos || slash + 1 == port.size() ? port : port.substr(slash + 1);
}

BackupEntry Backup(const std::string& dir, const std::string& port, const FleetRunOptions& options, std::size_t index)
{
    const auto start = std::chrono::steady_clock::now();
    const PortNames names = NamesOfPort(port);
    BackupEntry entry;
    entry.strPort = port;
    entry.strStable = names.strStable;
    try {
        CFleetDevice device(port, options.lineFactory, options.Stop());
        options.Tell(index, FleetPhase::Identifying);
        if (device.Identify() != PortState::Answering)
            throw CPrivateException(device.Message());
        entry.strModel = device.ModelCode();
        entry.strVersion = device.Version();
        options.Tell(index, FleetPhase::Reading);
        device.Upload();
        // The time is stamped after the read, so it records when these settings were on the
        // device.
        entry.strTime = IsoUtcTime(std::chrono::system_clock::now());
        options.Tell(index, FleetPhase::Saving);
        const CParBase& set = device.Device().Parameters();
        // The stable name is preferred, so the file name does not change when the OS renumbers the
        // node.
        entry.strFile = BackupFileName(names.strStable.empty() ? port : names.strStable, entry.strModel);
        set.SaveToFile((std::filesystem::path(dir) / entry.strFile).string());
        entry.strSha256 = SettingsFingerprint(set);
    } catch (const CPrivateException& failure) {
        // Saved() tests for an empty message, so an exception with no text is turned into "?" to
        // keep the entry marked as failed.
        entry.strMessage = failure.m_strMessage.empty() ? std::string("?") : failure.m_strMessage;
        // A file name set before the failure is dropped, so a failed entry never points at a file.
        entry.strFile.clear();
    }
    // Measured for saved and failed entries alike.
    entry.dSeconds = SecondsSince(start);
    return entry;
}

} // namespace

std::string BackupFileName(const std::string& port, const std::string& model)
{
    return NamePart(PortPart(port)) + "_" + NamePart(model) + ".cfg";
}

std::vector<BackupEntry> BackupPlant(const std::string& dir, const std::vector<std::string>& ports,
                                     const FleetRunOptions& options)
{
    std::vector<BackupEntry> entries(ports.size());
    RunInParallel(ports.size(), options.nJobs, [&](std::size_t k) {
        entries[k] = Backup(dir, ports[k], options, k);
        options.Tell(k, FleetPhase::Ended);
    });
    const std::string manifest = (std::filesystem::path(dir) / kManifestName).string();
    try {
        // A write failure is turned into the localised "cannot save" message with the manifest
        // path and the cause.
        WriteFileAtomically(manifest, ManifestText(entries));
    } catch (const CFileWriteError& error) {
        throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_CANNOT_SAVE_NEW_FILE"),
                                              {manifest, error.what()}));
    }
    return entries;
}

std::string ManifestText(const std::vector<BackupEntry>& entries)
{
    nlohmann::json devices = nlohmann::json::array();
    nlohmann::json failed = nlohmann::json::array();
    for (const BackupEntry& entry : entries) {
        if (!entry.Saved()) {
            // A failed entry keeps only its port and message; the model or version it may have
            // read is left out.
            failed.push_back({{"port", entry.strPort}, {"message", entry.strMessage}});
            continue;
        }
        devices.push_back({{"port", entry.strPort}, {"stableName", entry.strStable}, {"model", entry.strModel},
                           {"version", entry.strVersion}, {"time", entry.strTime}, {"file", entry.strFile},
                           {"sha256", entry.strSha256}});
    }
    // Indented by two spaces, with non-ASCII text kept as is; invalid UTF-8 is replaced rather
    // than making dump throw. A trailing newline ends the file.
    return nlohmann::json{{"devices", devices}, {"failed", failed}}.dump(2, ' ', false,
                                                                       nlohmann::json::error_handler_t::replace)
           + "\n";
}
