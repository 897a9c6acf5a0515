#pragma once

#include "device/comm_interface.h"
#include "device/device_interface.h"
#include "device/serial_line.h"
#include "device/change_sink.h"

#include <atomic>
#include <memory>
#include <string>

// What a port showed when a fleet worker opened it and asked who is there.
enum class PortState { Answering, Silent, Busy, NoPermission, Unavailable };

// Fixed English words for JSON and CSV ("answering", "silent", "busy", "noPermission",
// "unavailable"), and the localised label.
const char* PortStateWord(PortState state);
std::string PortStateLabel(PortState state);

// Thrown by a fleet worker once its run is stopped: no phase begins after that.
class CFleetStopped : public CPrivateException {
public:
    CFleetStopped();
};

// One conditioner of a fleet run, on a port opened through the same line factory as every
// other command (local, by-id, simulated or networked ports alike). When the run's stop is set,
// the exchange in progress gives up once; the commands after it go through, so a download
// puts the device back into normal operation before it ends.
class CFleetDevice {
public:
    CFleetDevice(std::string port, SerialLineFactory lineFactory, const std::atomic<bool>& stop,
                 std::shared_ptr<IChangeSink> changeSink = nullptr);
    ~CFleetDevice();
    CFleetDevice(const CFleetDevice&) = delete;
    CFleetDevice& operator=(const CFleetDevice&) = delete;

    // Opens the port and identifies the device; what failed is told by Message().
    PortState Identify();
    // Reads every setting; throws what failed.
    void Upload();
    // Throws CFleetStopped once the run is stopped.
    void CheckStop() const;

    CDeviceInterface& Device() { return m_device; }
    const std::string& Port() const { return m_strPort; }
    const std::string& Message() const { return m_strMessage; }
    // The identification as the device reported it: its model code, the model's name, its version.
    std::string ModelCode() const;
    std::string ModelName() const;
    std::string Version() const;

private:
    std::string m_strPort;
    const std::atomic<bool>& m_stop;
    std::error_code m_openError;  // how the last opening of the line failed
    std::unique_ptr<CCommInterface> m_pComm;
    CDeviceInterface m_device;
    std::string m_strMessage;
};

// The SHA-256 fingerprint of a set's settings: of the configuration file text that saving the
// set writes (sections and keys in the model's fixed order, lines ended by CR LF), so that
// sha256sum of a file saved by the tool prints the fingerprint of the settings it holds.
std::string SettingsFingerprint(const CParBase& set);
