/*
 * Times whole uploads and downloads of one simulated conditioner against the time its bytes need
 * on the wire, and measures our side's mean CPU per poll and per upload. Measure resets the
 * cable's byte counts, runs the transfer, and computes the bound from the bytes that crossed in
 * both directions plus the pauses the sequence makes. After each transfer CheckCompleteSet throws
 * unless the device interface holds the model's whole set.
 */
#include "transfer_bench.h"

#include "model/device_type.h"
#include "model/par_base.h"

#include <ctime>
#include <memory>
#include <stdexcept>

namespace {

// Each byte counts as ten bit times: 3840 bytes take 3840 * 10 / 38400 = 1 s.
constexpr double kBitsPerByte = 10.0;
constexpr double kBaudRate = 38400.0;
z9sim::SimOptions Options(const std::string& modelCode, bool realTiming, int adapterLatencyMs, bool eventChar)
{
    z9sim::SimOptions options;
    options.modelCode = modelCode;
    options.faults.realTiming = realTiming;
    options.adapterLatencyMs = adapterLatencyMs;
    options.adapterEventChar = eventChar;
    return options;
}

double CpuMilliseconds(std::clock_t start, int runs)
{
    // std::clock gives process CPU time across all threads, averaged here over the runs: 0.5 s
    // over 200 runs gives 1000 * 0.5 / 200 = 2.5 ms.
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / runs;
}

}  // namespace

TransferFigures MeasureTransfer(const std::function<void()>& transfer, const std::function<void()>& resetBytes,
                                const std::function<std::uint64_t()>& bytes, std::chrono::milliseconds pauses)
{
    // The counts are reset before the clock starts, so bytes() counts only this transfer.
    resetBytes();
    const auto start = std::chrono::steady_clock::now();
    transfer();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const std::chrono::duration<double> pause = pauses;
    // For example, 7680 bytes and a 1000 ms pause give a bound of 2 + 1 = 3 s.
    return {.wallSeconds = wall.count(), .boundSeconds = static_cast<double>(bytes()) * kBitsPerByte / kBaudRate + pause.count()};
}

void CheckCompleteSet(const std::string& modelCode, const CParBase& set, const char* what)
{
    CDeviceType registry;
    const CParBase* pPrototype = registry.PrototypeForModelCode(modelCode);
    // A model code without a prototype, another device id, or progress short of 100 all throw.
    if (pPrototype == nullptr || set.DeviceId() != pPrototype->DeviceId() || set.GetProgress() != 100)
        throw std::runtime_error(modelCode + ": " + what + " did not transfer the whole set");
}

CTransferBench::CTransferBench(const std::string& modelCode, bool realTiming, int adapterLatencyMs, bool lowLatency,
                               bool eventChar)
    : m_strModelCode(modelCode), m_link(Options(modelCode, realTiming, adapterLatencyMs, eventChar))
{
    // This must be set before the connect so that the line it opens makes, or leaves out, the
    // low-latency request.
    m_cable.SetLowLatencyRequest(lowLatency);
    ConnectOverCable(m_comm, "sim:" + modelCode);
    m_device.m_pComm = &m_comm;
}

TransferFigures CTransferBench::Upload()
{
    // An upload makes no pauses, so its bound is wire time alone.
    const TransferFigures figures = Measure([this] { m_device.UploadAll(); }, {});
    CheckCompleteSet(m_strModelCode, m_device.Parameters(), "upload");
    return figures;
}

TransferFigures CTransferBench::Download(bool readFirst)
{
    // The source is a copy of what the last upload read.
    const std::unique_ptr<CParBase> pSource = m_device.Parameters().Clone();
    m_device.SetReadBeforeDownload(readFirst);
    const TransferFigures figures = Measure([&] { m_device.DownloadAll(*pSource); }, kDownloadPause);
    CheckCompleteSet(m_strModelCode, m_device.Parameters(), "download");
    return figures;
}

double CTransferBench::PollCpuMilliseconds(int polls)
{
    // The first read is a full one and is left out of the timing, so only steady polls are
    // measured.
    m_device.ReadDevice();
    const std::clock_t start = std::clock();
    for (int poll = 0; poll < polls; ++poll)
        m_device.ReadDevice();
    // Only the last poll's read flag is checked.
    if (!m_device.m_bDeviceRead)
        throw std::runtime_error(m_strModelCode + ": poll did not read the device");
    return CpuMilliseconds(start, polls);
}

double CTransferBench::UploadCpuMilliseconds(int uploads)
{
    const std::clock_t start = std::clock();
    for (int upload = 0; upload < uploads; ++upload)
        m_device.UploadAll();
    CheckCompleteSet(m_strModelCode, m_device.Parameters(), "upload");
    return CpuMilliseconds(start, uploads);
}

TransferFigures CTransferBench::Measure(const std::function<void()>& transfer, std::chrono::milliseconds pauses)
{
    // Bytes in both directions make up the bound.
    return MeasureTransfer(
        transfer, [this] { m_cable.ResetCounts(); }, [this] { return m_cable.BytesSent() + m_cable.BytesReceived(); }, pauses);
}
