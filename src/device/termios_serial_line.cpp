/*
 * Drives a serial device node through POSIX calls and termios for CTermiosSerialLine. Open takes
 * the node non-blocking with an exclusive advisory lock and records the driver's latency facts.
 * ApplyLineSettings, on an open line, puts it in raw mode with the chosen speed, size, parity and
 * stop bits and drops DTR and RTS. Write pushes all bytes and waits for them to leave; ReadByte
 * returns one byte, nothing on a time-out, and throws when the line has ended or failed.
 */
#include "device/termios_serial_line.h"

#include "device/serial_adapters.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/serial.h>
#endif

#include <array>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

std::optional<speed_t> SpeedFor(int baudRate)
{
    // Only the six rates of the settings table map to a speed; any other rate makes RawSettings,
    // and so ApplyLineSettings, fail.
    static constexpr std::array<std::pair<int, speed_t>, 6> kSpeeds{{
        {1200, B1200}, {2400, B2400}, {4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400}}};
    for (const auto& [rate, speed] : kSpeeds)
        if (rate == baudRate)
            return speed;
    return std::nullopt;
}

std::optional<tcflag_t> CharacterSizeFor(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    case 8: return CS8;
    default: return std::nullopt;
    }
}

std::optional<tcflag_t> ParityFlagsFor(int parity)
{
    switch (parity) {
    // Parity codes: 0 none, 1 odd, 2 even; others are refused.
    case 0: return 0;
    case 1: return PARENB | PARODD;
    case 2: return PARENB;
    default: return std::nullopt;
    }
}

std::optional<tcflag_t> StopBitFlagsFor(int stopBits)
{
    switch (stopBits) {
    // Stop-bit codes match the settings table: 0 for one stop bit, 2 for two; 1 is refused.
    case 0: return 0;
    case 2: return CSTOPB;
    default: return std::nullopt;
    }
}

// Raw bytes both ways: no echo, no line editing, no CR/LF translation, no flow control.
std::optional<termios> RawSettings(termios base, const SerialLineSettings& settings)
{
    // Every value is checked before anything is built, so one unsupported field leaves the port's
    // settings untouched.
    const auto speed = SpeedFor(settings.baudRate);
    const auto size = CharacterSizeFor(settings.dataBits);
    const auto parity = ParityFlagsFor(settings.parity);
    const auto stopBits = StopBitFlagsFor(settings.stopBits);
    if (!speed || !size || !parity || !stopBits)
        return std::nullopt;
    // Cleared input, output and local flags turn off software flow control, CR/LF mapping, output
    // processing, echo, canonical mode and signal characters.
    base.c_iflag = 0;
    base.c_oflag = 0;
    base.c_lflag = 0;
    // No CRTSCTS, so no hardware flow control; CLOCAL ignores carrier detect and CREAD enables the
    // receiver.
    base.c_cflag = *size | *parity | *stopBits | CREAD | CLOCAL;
    // VMIN and VTIME of 0 make read return at once with what is there, 0 bytes when nothing waits;
    // ReadByte does its waiting with poll.
    base.c_cc[VMIN] = 0;
    base.c_cc[VTIME] = 0;
    // Speed is set after c_cflag is replaced, since on Linux the speed bits live in c_cflag and
    // would be lost the other way round.
    if (cfsetispeed(&base, *speed) != 0 || cfsetospeed(&base, *speed) != 0)
        return std::nullopt;
    return base;
}

int RemainingMilliseconds(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamped at 0 because a negative poll time-out waits without limit.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

CTermiosSerialLine::~CTermiosSerialLine() { Close(); }

std::error_code CTermiosSerialLine::Open(const std::string& portName)
{
    Close();
    // Non-blocking so a real port without carrier does not hang the open.
    const int fd = ::open(portName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    // LOCK_NB makes a node already locked through another open fail at once as busy rather than
    // wait.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const std::error_code error = errno == EWOULDBLOCK ? std::make_error_code(std::errc::device_or_resource_busy)
                                                           : LastError();
        ::close(fd);
        return error;
    }
    m_fd = fd;
    // Both latency facts are recorded per open and reset by Close; a driver that refuses low
    // latency does not fail the open.
    m_latency.bLowLatency = RequestLowLatency();
    m_latency.timerMs = ReadLatencyTimer(CSerialAdapterFolders::FromEnvironment().sysfs, portName);
    return {};
}

bool CTermiosSerialLine::RequestLowLatency() const
{
#ifdef __linux__
    // Reads the current serial flags first so adding ASYNC_LOW_LATENCY keeps the others.
    serial_struct serial{};
    if (::ioctl(m_fd, TIOCGSERIAL, &serial) != 0)
        return false;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(m_fd, TIOCSSERIAL, &serial) == 0;
#else
    return false;
#endif
}

void CTermiosSerialLine::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_latency = {};
}

bool CTermiosSerialLine::ApplyLineSettings(const SerialLineSettings& settings)
{
    termios current{};
    // Starts from the node's current attributes so fields RawSettings does not set keep their
    // values.
    if (m_fd < 0 || ::tcgetattr(m_fd, &current) != 0)
        return false;
    const std::optional<termios> wanted = RawSettings(current, settings);
    // TCSANOW applies the change at once, without waiting for pending output.
    return wanted && ::tcsetattr(m_fd, TCSANOW, &*wanted) == 0 && SetModemLinesInactive();
}

bool CTermiosSerialLine::SetModemLinesInactive()
{
    const int lines = TIOCM_DTR | TIOCM_RTS;
    // TIOCMBIC clears only the named lines, leaving the other modem lines as they are.
    if (::ioctl(m_fd, TIOCMBIC, &lines) == 0)
        return true;
    // A pseudo-terminal has no modem lines.
    return errno == ENOTTY || errno == EINVAL;
}

void CTermiosSerialLine::Write(std::string_view bytes)
{
    // Loops because write may take only part of the bytes; on the non-blocking node a full buffer
    // gives EAGAIN, waited out for up to 1 s each time.
    while (m_fd >= 0 && !bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN) {
            pollfd waitFor{m_fd, POLLOUT, 0};
            if (::poll(&waitFor, 1, 1000) > 0)
                continue;
        }
        // Any other failure, or a second passing without room, abandons the rest without reporting
        // it.
        return;
    }
    // Reached after the last byte was handed over; tcdrain then blocks until the bytes have been
    // transmitted.
    if (m_fd >= 0)
        ::tcdrain(m_fd);
}

std::optional<char> CTermiosSerialLine::ReadByte(std::chrono::milliseconds timeout)
{
    // Example: a byte arriving 30 ms into a 100 ms wait: read gives EAGAIN, poll wakes with
    // POLLIN, and the next read returns the byte.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool announced = false;  // poll said there is something to read: data, end of file or hang-up
    while (m_fd >= 0) {
        char byte = 0;
        const ssize_t got = ::read(m_fd, &byte, 1);
        if (got == 1)
            return byte;
        if (got < 0 && errno != EAGAIN && errno != EINTR)
            throw std::system_error(LastError(), "read");
        // With VMIN 0 a terminal reads 0 bytes when nothing waits; after poll announced
        // something, 0 bytes is the end of the line.
        if (got == 0 && announced)
            throw std::system_error(std::make_error_code(std::errc::io_error), "end of file");
        pollfd waitFor{m_fd, POLLIN, 0};
        const int ready = ::poll(&waitFor, 1, RemainingMilliseconds(deadline));
        // An interrupted poll is not an error; announced becomes false and the deadline check
        // below decides whether to try again.
        if (ready < 0 && errno != EINTR)
            throw std::system_error(LastError(), "poll");
        if (ready == 0)
            return std::nullopt;
        // A hang-up or error with nothing to read ends the line; with POLLIN also set, the
        // following read gets what remains or 0, which throws.
        if (ready > 0 && (waitFor.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(waitFor.revents & POLLIN))
            throw std::system_error(std::make_error_code(std::errc::io_error), "hang-up");
        announced = ready > 0;
        if (std::chrono::steady_clock::now() >= deadline && !announced)
            return std::nullopt;
    }
    return std::nullopt;
}
