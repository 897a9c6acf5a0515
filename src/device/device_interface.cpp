/*
 * Drives the connected device above CCommInterface. A poll identifies the model, keeps or replaces
 * the parameter set, and re-reads the groups, calibration and adjustment records the focused tab
 * needs. Upload and download replace the set and transfer every group. Replaced sets live on in
 * m_pRetired until the next operation's BeginOperation, because views may still point at them.
 * m_pTransferSet and the progress phase let other threads read transfer progress while the worker
 * holds the protocol lock.
 */
#include "device/device_interface.h"

#include "device/comm_interface.h"
#include "device/device_items.h"
#include "device/reply_text.h"
#include "model/device_identification.h"
#include "model/device_info_ids.h"
#include "model/par_base.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kChannels = 2;

// Tabs of the device side whose data a poll re-reads.
enum FocusPart { FOCUS_CHANNEL1 = 1, FOCUS_CHANNEL2 = 2, FOCUS_CALIBRATION = 3, FOCUS_ADJUSTMENT = 4 };

// Models M and S get fixed input adjustment limits when their reply lacks three numbers. For these
// models, a readable output adjustment also marks the record valid.
bool HasFixedInputAdjustment(int deviceId)
{
    return deviceId == DEVICE_TYPE_M || deviceId == DEVICE_TYPE_S;
}

// The record's channel counts come from outside; only two channels exist.
int ChannelsOf(int count)
{
    // A count of 5 becomes 2 and -1 becomes 0, so loops never index past the two-channel arrays.
    return std::clamp(count, 0, kChannels);
}

}  // namespace

CDeviceInterface::CDeviceInterface()
    : m_pParameters(m_registry.PrototypeForId(DEVICE_TYPE_V)->Clone()), m_pTransferSet(m_pParameters.get())
{
}

CDeviceInterface::~CDeviceInterface() = default;

int CDeviceInterface::GetProgress() const
{
    // With phase (50, 50) and the set at 40, the result is 50 + 40 * 50 / 100 = 70. With the
    // default (0, 100), the set's own progress shows unchanged.
    return m_nProgressBase + m_pTransferSet.load()->GetProgress() * m_nProgressShare / 100;
}

void CDeviceInterface::SetProgressPhase(int base, int share)
{
    m_nProgressBase = base;
    m_nProgressShare = share;
}

CCommInterface& CDeviceInterface::Comm() const
{
    if (m_pComm == nullptr)
        throw std::logic_error("device interface without a protocol object");
    return *m_pComm;
}

void CDeviceInterface::BeginOperation()
{
    // Frees the sets kept alive by the previous operation, so each survives exactly one operation.
    m_pRetired.reset();
    m_pPresent.reset();
}

CParBase* CDeviceInterface::IdentifyModel()
{
    CCommInterface& comm = Comm();
    comm.SelectChannel(1);
    // Asks on channel 1 by writing "2" to the model item. The reply, minus its first character and
    // leading space, is looked up as a model code.
    const std::string reply = comm.WriteItem(DEVICE_ITEM_MODEL, "2");
    return m_registry.PrototypeForModelCode(WithoutLeadingSpace(reply));
}

void CDeviceInterface::AdoptModel(const CParBase& prototype)
{
    // A set of the same model is kept, along with the values it already holds.
    if (prototype.DeviceId() != m_pParameters->DeviceId())
        ReplaceParameters(prototype.Clone());
}

void CDeviceInterface::ReplaceParameters(std::unique_ptr<CParBase> pSet)
{
    // Clears the known-group mask, because the new set holds no values read from the device.
    m_pRetired = std::exchange(m_pParameters, std::move(pSet));
    m_pTransferSet = m_pParameters.get();
    m_known = kNoGroupKnown;
}

// ---- The poll ----

void CDeviceInterface::ReadDevice()
{
    // Without an open port, the pause keeps the poll loop from spinning before it reports no
    // device.
    if (m_pComm == nullptr || !m_pComm->m_bPortOpen) {
        PauseBeforeRetry();
        m_bDeviceRead = false;
        return;
    }
    try {
        auto lock = m_pComm->Lock();
        // Takes the request exactly once, and also drops the adjustment record so it is read
        // afresh.
        if (m_bFullReadRequested.exchange(false)) {
            m_bDeviceRead = false;
            m_adjust.m_bValid = false;
        }
        BeginOperation();
        CParBase* pPrototype = IdentifyModel();
        if (pPrototype == nullptr) {
            // A conditioner we do not know counts as none; a fresh port may find a known one.
            m_bDeviceRead = false;
            m_calib.m_nStatus = {0, 0};
            m_pComm->ReopenIfOpen();
            return;
        }
        AdoptModel(*pPrototype);
        m_pParameters->SetDeviceBound(true);
        // A device that answers every command is read even when one of its replies is not.
        m_pParameters->SetMarkingUnreadable(true);
        ReadFocusedParts();
        NoteDevice();
        m_bDeviceRead = true;
    } catch (...) {
        m_bDeviceRead = false;
        m_known = kNoGroupKnown;
        m_calib.m_nStatus = {0, 0};
        PauseBeforeRetry();
        auto lock = m_pComm->Lock();
        m_pComm->ReopenIfOpen();
        throw;
    }
}

void CDeviceInterface::PauseBeforeRetry()
{
    constexpr std::chrono::milliseconds kSlice{10};
    // Sleeping in 10 ms slices lets StopWaiting end a 200 ms pause within about one slice.
    const auto until = std::chrono::steady_clock::now() + m_retryPause;
    while (!m_bStopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(kSlice);
}

void CDeviceInterface::ReadFocusedParts()
{
    // Unreadable items are asked again in every poll until they read.
    const bool everything = !m_bDeviceRead || !m_pParameters->UnreadableItems().empty();
    const int focus = m_nFocusPart;
    if (everything || focus == FOCUS_CHANNEL1)
        ReadGroup(PAR_GROUP_CHANNEL1);
    if (everything || focus == FOCUS_CHANNEL2)
        ReadGroup(PAR_GROUP_CHANNEL2);
    // Read on every poll, whatever the focus.
    ReadGroup(PAR_GROUP_DEVICE_INFO);
    if (everything || focus == FOCUS_CALIBRATION)
        ReadCalibration();
    if (everything || focus == FOCUS_ADJUSTMENT) {
        m_adjust.m_nInputChannels = m_adjust.m_nOutputChannels = kChannels;
        for (int channel = 0; channel < kChannels; ++channel)
            ReadInputAdjustment(channel);
        for (int channel = 0; channel < kChannels; ++channel)
            ReadOutputAdjustment(channel);
    }
}

void CDeviceInterface::ReadGroup(int group)
{
    m_pParameters->ReadFromDevice(Comm(), group);
    // Group g sets bit g, so group 2 adds 4 to the mask.
    m_known |= 1u << group;
}

void CDeviceInterface::NoteDevice()
{
    Comm().NoteDevice(ReportedModelCode(*m_pParameters), DeviceIdentification(*m_pParameters));
}

void CDeviceInterface::ReadCalibration()
{
    CCommInterface& comm = Comm();
    const CParBase& set = *m_pParameters;
    m_calib.m_nModelType = set.DeviceId();
    m_calib.m_nInputChannels = m_calib.m_nOutputChannels = kChannels;
    // The status is taken before any reply; an exception in the loops leaves the validity flags as
    // they were.
    m_calib.m_nStatus = {set.GetStatus(0), set.GetStatus(1)};
    for (int c = 0; c < kChannels; ++c) {
        // Items are addressed on the selected channel. Because the second loop starts again at
        // channel 1, it sends G01 once more after channel 2.
        comm.SelectChannel(c + 1);
        m_calib.m_nInputDecimals[c] = set.GetInputDecimals(c);
        m_calib.m_strInputUnit[c] = set.GetInputUnitText(c);
        set.GetInputCalibLimits(c, m_calib.m_nInputLow[c], m_calib.m_nInputHigh[c], m_calib.m_nInputMinSpan[c]);
        m_calib.StoreInputRange(c, comm.ReadItem(DEVICE_ITEM_INPUT_CALIBRATION), set.GetTemperatureUnit(c));
    }
    m_calib.m_bInputValid = true;
    for (int c = 0; c < kChannels; ++c) {
        comm.SelectChannel(c + 1);
        m_calib.m_nOutputDecimals[c] = set.GetOutputDecimals();
        m_calib.m_strOutputUnit[c] = set.GetOutputUnitText(c);
        set.GetOutputCalibLimits(c, m_calib.m_nOutputLow[c], m_calib.m_nOutputHigh[c], m_calib.m_nOutputMinSpan[c]);
        m_calib.StoreOutputRange(c, comm.ReadItem(DEVICE_ITEM_OUTPUT_CALIBRATION));
    }
    m_calib.m_bOutputValid = true;
}

void CDeviceInterface::ReadInputAdjustment(int c)
{
    CCommInterface& comm = Comm();
    const CParBase& set = *m_pParameters;
    comm.SelectChannel(c + 1);
    // Zero, auxiliary term, span.
    const std::vector<int> numbers = ScanNumbers(comm.WriteItem(DEVICE_ITEM_INPUT_ADJUST, "Z"), 3);
    if (numbers.size() == 3) {
        set.GetAdjustLimits(c, m_adjust.m_nInputZeroMin[c], m_adjust.m_nInputZeroMax[c], m_adjust.m_nInputSpanMin[c],
                            m_adjust.m_nInputSpanMax[c]);
        m_adjust.m_nInputZero[c] = numbers[0];
        m_adjust.m_nInputSpan[c] = numbers[2];
        m_adjust.m_strInputUnit[c] = set.GetUnitText(c);
        m_adjust.m_nModelType = set.DeviceId();
        m_adjust.m_bValid = true;
    } else if (HasFixedInputAdjustment(set.DeviceId())) {
        m_adjust.m_nInputZeroMin[c] = -50000;
        m_adjust.m_nInputZeroMax[c] = 50000;
        m_adjust.m_nInputSpanMin[c] = 950000;
        m_adjust.m_nInputSpanMax[c] = 1050000;
        m_adjust.m_nInputZero[c] = 0;
        m_adjust.m_nInputSpan[c] = 1000000;
    }
}

void CDeviceInterface::ReadOutputAdjustment(int c)
{
    CCommInterface& comm = Comm();
    const int deviceId = m_pParameters->DeviceId();
    comm.SelectChannel(c + 1);
    const std::string zeroReply = comm.ReadItem(DEVICE_ITEM_OUTPUT_ZERO);
    const std::string spanReply = comm.WriteItem(DEVICE_ITEM_OUTPUT_SPAN, "S");
    // Each reply is scanned past its first character. If either number is missing, the output
    // record keeps its previous values.
    const std::vector<int> zero = ScanNumbers(AfterCharacters(zeroReply, 1), 1);
    const std::vector<int> span = ScanNumbers(AfterCharacters(spanReply, 1), 1);
    if (zero.empty() || span.empty())
        return;
    m_adjust.m_nOutputZero[c] = zero.front();
    m_adjust.m_nOutputSpan[c] = span.front();
    if (HasFixedInputAdjustment(deviceId)) {
        m_adjust.m_nModelType = deviceId;
        m_adjust.m_bValid = true;
    }
}

// ---- Operations ----

void CDeviceInterface::WriteAdjustment(const CAdjustInfo& request)
{
    if (m_pComm == nullptr)
        return;
    CCommInterface& comm = *m_pComm;
    auto lock = comm.Lock();
    BeginOperation();
    // Runs before RecordedWrite, so a failure here throws without a log entry.
    comm.SelectChannel(1);
    // The device's answers change nothing here; the log says whether it took every value.
    comm.RecordedWrite(ChangeKind::Adjustment, AdjustmentChanges(m_adjust, request), [&] {
        bool accepted = true;
        for (int c = 0; c < ChannelsOf(request.m_nInputChannels); ++c) {
            comm.SelectChannel(c + 1);
            // A zero of 120 is sent as "ZZ120 0", and a span of 1000000 as "S1000000". Using &=
            // still calls every write after a refusal, and any refusal makes the whole write
            // logged as Refused.
            accepted &= comm.WriteItemAccepted(DEVICE_ITEM_INPUT_ADJUST, fmt::format("ZZ{} {}", request.m_nInputZero[c], 0));
            accepted &= comm.WriteItemAccepted(DEVICE_ITEM_INPUT_ADJUST, fmt::format("S{}", request.m_nInputSpan[c]));
        }
        for (int c = 0; c < ChannelsOf(request.m_nOutputChannels); ++c) {
            comm.SelectChannel(c + 1);
            accepted &= comm.WriteItemAccepted(DEVICE_ITEM_OUTPUT_ZERO, fmt::format("{}", request.m_nOutputZero[c]));
            accepted &= comm.WriteItemAccepted(DEVICE_ITEM_OUTPUT_SPAN, fmt::format("S{}", request.m_nOutputSpan[c]));
        }
        return accepted;
    });
}

void CDeviceInterface::UploadAll()
{
    CCommInterface& comm = Comm();
    auto lock = comm.Lock();
    BeginOperation();
    const CParBase* pPrototype = IdentifyModel();
    // A fresh set, so that nothing an earlier set held can pass for what the device holds.
    ReplaceParameters((pPrototype ? *pPrototype : *m_registry.PrototypeForId(m_pParameters->DeviceId())).Clone());
    // Bound while the values arrive, so none is replaced by a default or cut to the decimals shown.
    m_pParameters->SetDeviceBound(true);
    m_pParameters->ResetProgress();
    m_pParameters->ReadFromDevice(comm, -1);
    m_known = kEveryGroupKnown;
    // The set is unbound only after every group has read. The model code value is cleared after
    // NoteDevice has read the set.
    m_pParameters->SetDeviceBound(false);
    NoteDevice();
    m_pParameters->SetValueText(kModelCodeId, "", false);
}

void CDeviceInterface::DownloadAll(const CParBase& source)
{
    CCommInterface& comm = Comm();
    auto lock = comm.Lock();
    BeginOperation();
    // However the download ends, progress is read from the set in use again and runs whole.
    struct CWholeProgressOnExit {
        // Runs on normal return and on any exception, so a failed download does not leave progress
        // pointing at m_pPresent or stuck in a half phase.
        CDeviceInterface& device;
        ~CWholeProgressOnExit()
        {
            device.m_pTransferSet = device.m_pParameters.get();
            device.SetProgressPhase(0, 100);
        }
    } const wholeProgress{*this};
    std::vector<ChangeItem> changes;
    if (m_bReadBeforeDownload) {
        // The record names what really changed, so it needs what the device holds now.
        SetProgressPhase(0, 50);
        ReadPresentSettings(source);
        changes = DownloadChanges(*m_pPresent, kEveryGroupKnown, source);
        SetProgressPhase(50, 50);
    } else {
        changes = WrittenItems(source);
    }
    // Replaced only after the read, so views keep the old set throughout it. This call also points
    // progress at the new set.
    ReplaceParameters(source.Clone());
    m_pParameters->ResetProgress();
    comm.RecordedWrite(ChangeKind::Download, std::move(changes), [&] {
        // Writes every group. Since it always returns true, only an exception makes the entry
        // Refused or Failed.
        m_pParameters->WriteToDevice(comm, -1);
        return true;
    });
    // Reached only when the write did not throw.
    m_known = kEveryGroupKnown;
}

void CDeviceInterface::ReadPresentSettings(const CParBase& model)
{
    // A set of its own: the set in use stays as it is (views may point to it until the download
    // replaces it, once), and this one lives until the next operation, as a retired set does.
    m_pPresent = model.Clone();
    m_pPresent->SetDeviceBound(true);
    m_pPresent->SetMarkingUnreadable(true);
    m_pPresent->ResetProgress();
    m_pTransferSet = m_pPresent.get();
    // Reads every group number from channel 1 through table 2, inclusive, into the separate set.
    for (int part = PAR_GROUP_CHANNEL1; part <= PAR_GROUP_TABLE2; ++part)
        m_pPresent->ReadFromDevice(*m_pComm, part);
}
