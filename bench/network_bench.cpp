/*
 * Runs full uploads and downloads against a paced simulator behind a ser2net process, and counts
 * the bytes on the device's line. The constructor serves the pseudo-terminal through ser2net and
 * builds a comm interface that wraps every line it opens in a counting line. It then connects by
 * the RFC 2217 or raw URL, and the destructor takes this down again. Each transfer zeroes the
 * counter, runs, then checks that the device's set is complete.
 */
#include "network_bench.h"

#include "device/serial_line_factory.h"
#include "device/serial_settings.h"
#include "model/par_base.h"

#include <unistd.h>

#include <stdexcept>

// Counts the device's bytes both ways over any line.
class CNetworkBench::CCountingLine : public ISerialLine {
public:
    CCountingLine(std::unique_ptr<ISerialLine> pLine, std::atomic<std::uint64_t>& bytes)
        : m_pLine(std::move(pLine)), m_bytes(bytes)
    {
    }

    std::error_code Open(const std::string& portName) override { return m_pLine->Open(portName); }
    bool IsOpen() const override { return m_pLine->IsOpen(); }
    void Close() override { m_pLine->Close(); }
    bool ApplyLineSettings(const SerialLineSettings& settings) override { return m_pLine->ApplyLineSettings(settings); }
    void Write(std::string_view bytes) override
    {
        // Written bytes are counted in full before they are sent; a read adds one only when a byte
        // came, and nothing on a timeout.
        m_bytes += bytes.size();
        m_pLine->Write(bytes);
    }
    std::optional<char> ReadByte(std::chrono::milliseconds timeout) override
    {
        const std::optional<char> byte = m_pLine->ReadByte(timeout);
        m_bytes += byte ? 1 : 0;
        return byte;
    }

private:
    std::unique_ptr<ISerialLine> m_pLine;
    std::atomic<std::uint64_t>& m_bytes;
};

namespace {

z9sim::SimOptions PacedOptions(const std::string& modelCode)
{
    z9sim::SimOptions options;
    options.modelCode = modelCode;
    options.faults.realTiming = true;
    return options;
}

}  // namespace

CNetworkBench::CNetworkBench(const std::string& modelCode, bool rfc2217, bool charDelay)
    : m_strModelCode(modelCode),
      m_dir(std::filesystem::temp_directory_path() / ("z9bench_net_" + std::to_string(::getpid()))),
      m_link(PacedOptions(modelCode))
{
    std::filesystem::create_directories(m_dir);
    m_pServer = std::make_unique<CSer2netProcess>(m_pty.SlavePath(), m_dir, Ser2netOptions{.bCharDelay = charDelay});
    // A ser2net that did not reach listening on both ports stops construction here.
    if (!m_pServer->Listening())
        throw std::runtime_error("ser2net did not start (is it installed?)");
    m_pComm = std::make_unique<CCommInterface>([this](const std::string& port) -> std::unique_ptr<ISerialLine> {
        return std::make_unique<CCountingLine>(CreateSerialLine(port), m_nBytes);
    });
    CSerialSettings settings;
    settings.m_strPortName = rfc2217 ? m_pServer->Rfc2217Url() : m_pServer->RawUrl();
    settings.m_strDisplayName = settings.m_strPortName;
    m_pComm->Connect(settings);
    m_device.m_pComm = m_pComm.get();
}

CNetworkBench::~CNetworkBench()
{
    // The device's pointer is cleared and the comm closed before ser2net stops, so the line is
    // torn down while its server still runs.
    m_device.m_pComm = nullptr;
    m_pComm.reset();
    m_pServer.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

TransferFigures CNetworkBench::Upload()
{
    const TransferFigures figures = Measure([this] { m_device.UploadAll(); }, {});
    CheckCompleteSet(m_strModelCode, m_device.Parameters(), "upload");
    return figures;
}

TransferFigures CNetworkBench::Download()
{
    const std::unique_ptr<CParBase> pSource = m_device.Parameters().Clone();
    // The source is a clone of what the device holds, so the download writes back the set the last
    // upload read, passing kDownloadPause as its pauses.
    const TransferFigures figures = Measure([&] { m_device.DownloadAll(*pSource); }, kDownloadPause);
    CheckCompleteSet(m_strModelCode, m_device.Parameters(), "download");
    return figures;
}

TransferFigures CNetworkBench::Measure(const std::function<void()>& transfer, std::chrono::milliseconds pauses)
{
    // MeasureTransfer zeroes the counter through the first callback and reads it through the
    // second.
    return MeasureTransfer(transfer, [this] { m_nBytes = 0; }, [this] { return m_nBytes.load(); }, pauses);
}
