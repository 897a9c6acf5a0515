#include "transfer_bench.h"

#include "model/device_type.h"
#include "model/par_base.h"

#include <ctime>
#include <memory>
#include <stdexcept>

namespace {

constexpr double kBitsPerByte = 10.0;
constexpr double kBaudRate = 38400.0;
// The wait a full download makes before leaving download mode.
constexpr std::chrono::milliseconds kDownloadPause{1000};

z9sim::SimOptions Options(const std::string& modelCode, bool realTiming, int adapterLatencyMs)
{
    z9sim::SimOptions options;
    options.modelCode = modelCode;
    options.faults.realTiming = realTiming;
    options.adapterLatencyMs = adapterLatencyMs;
    return options;
}

double CpuMilliseconds(std::clock_t start, int runs)
{
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / runs;
}

}  // namespace

CTransferBench::CTransferBench(const std::string& modelCode, bool realTiming, int adapterLatencyMs, bool lowLatency)
    : m_strModelCode(modelCode), m_link(Options(modelCode, realTiming, adapterLatencyMs))
{
    m_cable.SetLowLatencyRequest(lowLatency);
    ConnectOverCable(m_comm, "sim:" + modelCode);
    m_device.m_pComm = &m_comm;
}

TransferFigures CTransferBench::Upload()
{
    const TransferFigures figures = Measure([this] { m_device.UploadAll(); }, {});
    CheckComplete("upload");
    return figures;
}

TransferFigures CTransferBench::Download(bool readFirst)
{
    const std::unique_ptr<CParBase> pSource = m_device.Parameters().Clone();
    m_device.SetReadBeforeDownload(readFirst);
    const TransferFigures figures = Measure([&] { m_device.DownloadAll(*pSource); }, kDownloadPause);
    CheckComplete("download");
    return figures;
}

double CTransferBench::PollCpuMilliseconds(int polls)
{
    m_device.ReadDevice();
    const std::clock_t start = std::clock();
    for (int poll = 0; poll < polls; ++poll)
        m_device.ReadDevice();
    if (!m_device.m_bDeviceRead)
        throw std::runtime_error(m_strModelCode + ": poll did not read the device");
    return CpuMilliseconds(start, polls);
}

double CTransferBench::UploadCpuMilliseconds(int uploads)
{
    const std::clock_t start = std::clock();
    for (int upload = 0; upload < uploads; ++upload)
        m_device.UploadAll();
    CheckComplete("upload");
    return CpuMilliseconds(start, uploads);
}

TransferFigures CTransferBench::Measure(const std::function<void()>& transfer, std::chrono::milliseconds pauses)
{
    m_cable.ResetCounts();
    const auto start = std::chrono::steady_clock::now();
    transfer();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const auto bytes = static_cast<double>(m_cable.BytesSent() + m_cable.BytesReceived());
    const std::chrono::duration<double> pause = pauses;
    return {.wallSeconds = wall.count(), .boundSeconds = bytes * kBitsPerByte / kBaudRate + pause.count()};
}

void CTransferBench::CheckComplete(const char* what) const
{
    CDeviceType registry;
    const CParBase* pPrototype = registry.PrototypeForModelCode(m_strModelCode);
    const CParBase& set = m_device.Parameters();
    if (pPrototype == nullptr || set.DeviceId() != pPrototype->DeviceId() || set.GetProgress() != 100)
        throw std::runtime_error(m_strModelCode + ": " + what + " did not transfer the whole set");
}
