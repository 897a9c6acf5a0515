#pragma once

#include "device/comm_interface.h"
#include "device/device_interface.h"
#include "ser2net_process.h"
#include "sim/pty_server.h"
#include "sim/sim_link.h"
#include "transfer_bench.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

// Full transfers to a simulated conditioner behind ser2net on the loopback: the simulator
// paces its bytes as a 38400-baud line on its pseudo-terminal, ser2net serves that terminal,
// and our side connects by rfc2217:// or socket://. The bound counts the bytes of the device's
// line (what our line carries, Telnet framing left out).
class CNetworkBench {
public:
    // charDelay: ser2net waits for more characters before sending what the device sent.
    CNetworkBench(const std::string& modelCode, bool rfc2217, bool charDelay);
    ~CNetworkBench();
    CNetworkBench(const CNetworkBench&) = delete;
    CNetworkBench& operator=(const CNetworkBench&) = delete;

    TransferFigures Upload();
    // Downloads the set the last upload read.
    TransferFigures Download();

private:
    class CCountingLine;

    TransferFigures Measure(const std::function<void()>& transfer, std::chrono::milliseconds pauses);

    std::string m_strModelCode;
    std::filesystem::path m_dir;
    z9sim::Link m_link;
    z9sim::PtyServer m_pty{m_link};
    std::unique_ptr<CSer2netProcess> m_pServer;
    std::atomic<std::uint64_t> m_nBytes{0};
    std::unique_ptr<CCommInterface> m_pComm;
    CDeviceInterface m_device;
};
