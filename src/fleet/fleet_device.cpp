/*
 * Wraps one port's device for a fleet run. CFleetDevice builds a CCommInterface whose lines come
 * from the caller's factory. Each line is wrapped in a CFleetLine that shares the run's stop flag
 * and this object's m_openError. Identify connects and reads the device, and Upload and the model
 * accessors then work on it. A stop makes the exchange in progress give up once, and Identify
 * classifies a failed open by the recorded error.
 */
#include "fleet/fleet_device.h"

#include "device/serial_settings.h"
#include "text/sha256.h"
#include "model/device_info_ids.h"
#include "model/device_type.h"
#include "model/par_base.h"
#include "text/resource_database.h"

#include <algorithm>
#include <utility>

namespace {

// How often a wait for the device looks whether the run was stopped.
constexpr std::chrono::milliseconds kStopCheck{50};

// A worker's line: notes how opening failed, and gives up once when the run is stopped.
class CFleetLine : public ISerialLine {
public:
    // Keeps references to the stop flag and to the owner's error field, so both must outlive the
    // line.
    CFleetLine(std::unique_ptr<ISerialLine> pLine, const std::atomic<bool>& stop, std::error_code& openError)
        : m_pLine(std::move(pLine)), m_stop(stop), m_openError(openError)
    {
    }

    std::error_code Open(const std::string& portName) override
    {
        // Recorded before returning so Identify can classify the failure after catching Connect's
        // exception.
        m_openError = m_pLine->Open(portName);
        return m_openError;
    }
    bool IsOpen() const override { return m_pLine->IsOpen(); }
    void Close() override { m_pLine->Close(); }
    bool ApplyLineSettings(const SerialLineSettings& settings) override { return m_pLine->ApplyLineSettings(settings); }
    AdapterLatency Latency() const override { return m_pLine->Latency(); }
    void Write(std::string_view bytes) override
    {
        GiveUpOnceStopped();
        m_pLine->Write(bytes);
    }
    // Reads in slices of at most kStopCheck so a stop is seen within about 50 ms. With a 120 ms
    // timeout the slices are 50, 50, then about 20 ms. It returns on the first byte or after the
    // slice that covered the rest of the time.
    std::optional<char> ReadByte(std::chrono::milliseconds timeout) override
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            GiveUpOnceStopped();
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            const std::optional<char> byte = m_pLine->ReadByte(std::clamp(left, std::chrono::milliseconds(0), kStopCheck));
            if (byte || left <= kStopCheck)
                return byte;
        }
    }

private:
    // Throws only on the first check after the stop. Later writes and reads go through, so the
    // commands after the interrupted exchange can finish.
    void GiveUpOnceStopped()
    {
        if (m_stop && !m_bGaveUp) {
            m_bGaveUp = true;
            throw CFleetStopped();
        }
    }

    std::unique_ptr<ISerialLine> m_pLine;
    const std::atomic<bool>& m_stop;
    std::error_code& m_openError;
    bool m_bGaveUp = false;
};

// Compares through std::errc equivalence, so platform codes for denied access or a busy device
// match. Any other error, including none recorded, is Unavailable.
PortState OpeningFailure(const std::error_code& error)
{
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return PortState::NoPermission;
    if (error == std::errc::device_or_resource_busy)
        return PortState::Busy;
    return PortState::Unavailable;
}

} // namespace

const char* PortStateWord(PortState state)
{
    switch (state) {
    case PortState::Answering: return "answering";
    case PortState::Silent: return "silent";
    case PortState::Busy: return "busy";
    case PortState::NoPermission: return "noPermission";
    case PortState::Unavailable: break;
    }
    return "unavailable";
}

std::string PortStateLabel(PortState state)
{
    switch (state) {
    case PortState::Answering: return g_pResourceDatabase->GetText("IDS_FLEET_STATE_ANSWERING");
    case PortState::Silent: return g_pResourceDatabase->GetText("IDS_FLEET_STATE_SILENT");
    case PortState::Busy: return g_pResourceDatabase->GetText("IDS_FLEET_STATE_BUSY");
    case PortState::NoPermission: return g_pResourceDatabase->GetText("IDS_FLEET_STATE_NO_PERMISSION");
    case PortState::Unavailable: break;
    }
    return g_pResourceDatabase->GetText("IDS_FLEET_STATE_UNAVAILABLE");
}

CFleetStopped::CFleetStopped() : CPrivateException(g_pResourceDatabase->GetMessageText("IDS_MSG_COM_INTERRUPTED")) {}

CFleetDevice::CFleetDevice(std::string port, SerialLineFactory lineFactory, const std::atomic<bool>& stop,
                           std::shared_ptr<IChangeSink> changeSink)
    : m_strPort(std::move(port)), m_stop(stop)
{
    // Lines made here refer to this object's m_stop and m_openError. A null line from the factory
    // stays null.
    m_pComm = std::make_unique<CCommInterface>([this, lineFactory](const std::string& name) -> std::unique_ptr<ISerialLine> {
        std::unique_ptr<ISerialLine> pLine = lineFactory(name);
        if (!pLine)
            return nullptr;
        return std::make_unique<CFleetLine>(std::move(pLine), m_stop, m_openError);
    });
    m_pComm->SetChangeSink(std::move(changeSink));
    // m_pComm is declared before m_device, so this raw pointer stays valid until m_device is
    // destroyed.
    m_device.m_pComm = m_pComm.get();
    m_device.SetRetryPause(std::chrono::milliseconds(0));
}

CFleetDevice::~CFleetDevice()
{
    const auto lock = m_pComm->Lock();
    m_pComm->Close();
}

// After Connect fails or ReadDevice returns, CheckStop turns a set stop into CFleetStopped instead
// of a port state. Other connect failures become a state with m_strMessage set. ReadDevice's own
// exceptions are not caught here.
PortState CFleetDevice::Identify()
{
    CSerialSettings settings;
    settings.m_strPortName = m_strPort;
    settings.m_strDisplayName = m_strPort;
    try {
        const auto lock = m_pComm->Lock();
        m_pComm->Connect(settings);
    } catch (const CPrivateException& failure) {
        m_strMessage = failure.m_strMessage;
        CheckStop();
        return OpeningFailure(m_openError);
    }
    m_device.ReadDevice();
    CheckStop();
    if (m_device.m_bDeviceRead)
        return PortState::Answering;
    m_strMessage = g_pResourceDatabase->GetMessageText("IDS_MSG_GICOMMAND_NOT_RESPONDING");
    return PortState::Silent;
}

void CFleetDevice::Upload()
{
    CheckStop();
    m_device.UploadAll();
}

void CFleetDevice::CheckStop() const
{
    if (m_stop)
        throw CFleetStopped();
}

std::string CFleetDevice::ModelCode() const
{
    return m_device.Parameters().GetValueText(kModelCodeId);
}

std::string CFleetDevice::ModelName() const
{
    return CDeviceType::ModelNameForId(m_device.Parameters().DeviceId());
}

std::string CFleetDevice::Version() const
{
    return m_device.Parameters().GetValueText(kSoftVersionId);
}

std::string SettingsFingerprint(const CParBase& set)
{
    return Sha256Hex(set.FileText());
}
