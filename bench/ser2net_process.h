#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// A TCP port on 127.0.0.1 that nothing listens on now (the system's pick).
inline std::uint16_t FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("no free loopback port");
    ::close(fd);
    return ntohs(address.sin_port);
}

// A client socket to 127.0.0.1:port, closed with the object; -1 when refused.
class CLoopbackClient {
public:
    explicit CLoopbackClient(std::uint16_t port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~CLoopbackClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CLoopbackClient(const CLoopbackClient&) = delete;
    CLoopbackClient& operator=(const CLoopbackClient&) = delete;

    bool Connected() const { return m_fd >= 0; }
    // What arrives until the server closes or nothing comes for quiet.
    std::string ReadUntilQuiet(std::chrono::milliseconds quiet)
    {
        std::string got;
        pollfd readable{m_fd, POLLIN, 0};
        char buffer[512];
        while (m_fd >= 0 && ::poll(&readable, 1, static_cast<int>(quiet.count())) == 1) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

private:
    int m_fd;
};

// ser2net serving one serial device on 127.0.0.1 only: an RFC 2217 port and a raw TCP port,
// both without the character delay, with a configuration of its own. Stopped (and waited
// for, within a bound) when the object goes.
struct Ser2netOptions {
    bool bKickOldUser = false;  // a new client takes the port from the one that has it
    bool bCharDelay = false;    // the server's wait for more characters before sending
};

class CSer2netProcess {
public:
    CSer2netProcess(const std::string& device, const std::filesystem::path& dir, Ser2netOptions options = {})
        : m_rfc2217Port(FreeLoopbackPort()), m_rawPort(FreeLoopbackPort()), m_config(dir / "ser2net.yaml"),
          m_pidFile(dir / "ser2net.pid")
    {
        while (m_rawPort == m_rfc2217Port)
            m_rawPort = FreeLoopbackPort();
        WriteConfig(device, options);
        std::vector<std::string> arguments{"ser2net", "-n", "-u", "-c", m_config.string(), "-P", m_pidFile.string()};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // Its own notes (such as a missing mDNS daemon) go to a file beside its configuration.
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        const std::string output = (dir / "ser2net.out").string();
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (::posix_spawnp(&m_child, "ser2net", &actions, nullptr, argv.data(), environ) != 0)
            m_child = -1;
        ::posix_spawn_file_actions_destroy(&actions);
        m_bListening = m_child > 0 && WaitUntilListening();
    }
    ~CSer2netProcess() { Stop(); }
    CSer2netProcess(const CSer2netProcess&) = delete;
    CSer2netProcess& operator=(const CSer2netProcess&) = delete;

    bool Listening() const { return m_bListening; }
    std::string Rfc2217Url() const { return "rfc2217://127.0.0.1:" + std::to_string(m_rfc2217Port); }
    std::string RawUrl() const { return "socket://127.0.0.1:" + std::to_string(m_rawPort); }
    std::uint16_t Rfc2217Port() const { return m_rfc2217Port; }

    // Ends the server: SIGTERM, then SIGKILL when it has not ended within five seconds.
    void Stop()
    {
        if (m_child <= 0)
            return;
        ::kill(m_child, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (::waitpid(m_child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(m_child, SIGKILL);
                ::waitpid(m_child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_child = -1;
    }

private:
    void WriteConfig(const std::string& device, const Ser2netOptions& options) const
    {
        std::ofstream yaml(m_config);
        const auto connection = [&](const char* name, const std::string& accepter) {
            yaml << "connection: &" << name << "\n"
                 << "  accepter: " << accepter << "\n"
                 << "  connector: serialdev," << device << ",38400n81,local\n"
                 << "  options:\n"
                 << "    chardelay: " << (options.bCharDelay ? "true" : "false") << "\n"
                 << "    kickolduser: " << (options.bKickOldUser ? "true" : "false") << "\n";
        };
        connection("rfc2217", "telnet(rfc2217),tcp(nodelay),127.0.0.1," + std::to_string(m_rfc2217Port));
        connection("raw", "tcp(nodelay),127.0.0.1," + std::to_string(m_rawPort));
    }

    // Both ports listen within ten seconds. Seen in the kernel's socket table rather than by
    // connecting: a probing client would make the server open the device, and the first real
    // client could then find it still in use.
    bool WaitUntilListening() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_child, &status, WNOHANG) != 0)
                return false;
            if (IsListening(m_rfc2217Port) && IsListening(m_rawPort))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Whether /proc/net/tcp has a socket listening on 127.0.0.1:port.
    static bool IsListening(std::uint16_t port)
    {
        char local[32];
        std::snprintf(local, sizeof local, "0100007F:%04X", static_cast<unsigned>(port));
        std::ifstream table("/proc/net/tcp");
        std::string line;
        std::getline(table, line);  // the header
        for (std::string slot, address, remote, state; table >> slot >> address >> remote >> state;) {
            if (address == local && state == "0A")
                return true;
            std::getline(table, line);
        }
        return false;
    }

    std::uint16_t m_rfc2217Port;
    std::uint16_t m_rawPort;
    std::filesystem::path m_config;
    std::filesystem::path m_pidFile;
    pid_t m_child = -1;
    bool m_bListening = false;
};
