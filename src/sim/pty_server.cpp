/*
 * Opens a pseudo-terminal pair, puts the slave side in raw mode and keeps a descriptor to it, then
 * runs two threads between the master and the Link. One thread reads host bytes from the master
 * and writes them to the link. The other takes reply bytes one at a time and writes each to the
 * master. Both wait in 50 ms slices and check the stop flag, so the destructor can set it, join
 * both threads and only then close the descriptors.
 */
#include "sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "sim/sim_link.h"

namespace z9sim {
namespace {

constexpr int kPollMs = 50;
constexpr auto kReadSlice = std::chrono::milliseconds(50);

[[noreturn]] void ThrowErrno(const char* what)
{
    // errno is read at the throw, directly after the failing call.
    throw std::system_error(errno, std::generic_category(), what);
}

void MakeRaw(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        ThrowErrno("tcgetattr");
    // Raw mode turns off echo, line editing and input character translation, so the carriage
    // return that ends a command reaches the link unchanged.
    cfmakeraw(&settings);
    cfsetispeed(&settings, B38400);
    cfsetospeed(&settings, B38400);
    if (tcsetattr(fd, TCSANOW, &settings) != 0)
        ThrowErrno("tcsetattr");
}

std::string OpenPair(int& master, int& slave)
{
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        ThrowErrno("posix_openpt");
    char name[128];
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0)
        ThrowErrno("pseudo-terminal set-up");
    slave = open(name, O_RDWR | O_NOCTTY);
    if (slave < 0)
        ThrowErrno("open slave");
    MakeRaw(slave);
    return name;
}

}  // namespace

PtyServer::PtyServer(Link& link) : m_link(link)
{
    try {
        // OpenPair fills the descriptors as it goes, so on failure only those already opened are
        // closed before rethrowing.
        m_strSlavePath = OpenPair(m_nMaster, m_nSlaveKeeper);
    } catch (...) {
        if (m_nSlaveKeeper >= 0)
            close(m_nSlaveKeeper);
        if (m_nMaster >= 0)
            close(m_nMaster);
        throw;
    }
    // The threads start only after both descriptors are open.
    m_toLink = std::thread([this] { ForwardToLink(); });
    m_toHost = std::thread([this] { ForwardToHost(); });
}

PtyServer::~PtyServer()
{
    // Both threads are joined before the descriptors are closed, so neither ever uses a closed
    // descriptor.
    m_bStop = true;
    m_toLink.join();
    m_toHost.join();
    close(m_nSlaveKeeper);
    close(m_nMaster);
}

void PtyServer::ForwardToLink()
{
    char buffer[256];
    while (!m_bStop) {
        if (!WaitFor(POLLIN))
            continue;
        // A read of zero or an error forwards nothing and the loop polls again.
        ssize_t got = read(m_nMaster, buffer, sizeof buffer);
        if (got > 0)
            m_link.Write(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
}

void PtyServer::ForwardToHost()
{
    while (!m_bStop) {
        char c = 0;
        if (!m_link.ReadByte(c, kReadSlice))
            continue;
        // A host that reads nothing fills the terminal's buffer; keep watching for the stop then.
        while (!m_bStop && !(WaitFor(POLLOUT) && write(m_nMaster, &c, 1) == 1)) {
        }
    }
}

bool PtyServer::WaitFor(short events) const
{
    pollfd fd{.fd = m_nMaster, .events = events, .revents = 0};
    int ready = poll(&fd, 1, kPollMs);
    // A ready descriptor without the wanted event means an error or hang-up; an empty poll sleeps
    // one slice so the caller's loop does not spin.
    if (ready > 0 && !(fd.revents & events)) {
        // Error or hang-up without data: do not spin.
        poll(nullptr, 0, kPollMs);
        return false;
    }
    return ready > 0;
}

}  // namespace z9sim
