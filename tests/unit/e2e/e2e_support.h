#pragma once

#include "device/comm_interface.h"
#include "device/device_interface_thread.h"
#include "device/serial_settings.h"
#include "device_test_support.h"
#include "private_user_settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// z9rsim as a child process, serving a pseudo-terminal until the object goes.
class CSimulatorProcess {
public:
    explicit CSimulatorProcess(std::vector<std::string> arguments)
    {
        const std::string program = std::string(Z9_BIN_DIR) + "/z9rsim";
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const int spawned = posix_spawn(&m_child, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned == 0)
            m_strSlavePath = ReadLine(out[0]);
        close(out[0]);
        if (spawned != 0)
            m_child = -1;
    }
    ~CSimulatorProcess()
    {
        if (m_child <= 0)
            return;
        kill(m_child, SIGTERM);
        int status = 0;
        waitpid(m_child, &status, 0);
    }
    CSimulatorProcess(const CSimulatorProcess&) = delete;
    CSimulatorProcess& operator=(const CSimulatorProcess&) = delete;

    // The terminal the simulator serves; empty when it did not start.
    const std::string& SlavePath() const { return m_strSlavePath; }

    // Ends the simulator at once, as a crash or a pulled adapter would: its terminal hangs up.
    void Kill()
    {
        if (m_child <= 0)
            return;
        kill(m_child, SIGKILL);
        int status = 0;
        waitpid(m_child, &status, 0);
        m_child = -1;
    }

private:
    // The first line the child prints, waiting for it at most ten seconds.
    static std::string ReadLine(int fd)
    {
        std::string line;
        pollfd readable{.fd = fd, .events = POLLIN, .revents = 0};
        char c = 0;
        while (poll(&readable, 1, 10000) == 1 && read(fd, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    pid_t m_child = -1;
    std::string m_strSlavePath;
};

// The device end of a raw pseudo-terminal. Its other end is kept open as well, so the device
// end never sees a hang-up while the host closes and reopens the port.
class CRawPty {
public:
    CRawPty()
    {
        m_nMaster = posix_openpt(O_RDWR | O_NOCTTY);
        char name[128] = {};
        if (m_nMaster < 0 || grantpt(m_nMaster) != 0 || unlockpt(m_nMaster) != 0
            || ptsname_r(m_nMaster, name, sizeof name) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_strSlavePath = name;
        m_nKeeper = open(name, O_RDWR | O_NOCTTY);
        termios settings{};
        tcgetattr(m_nKeeper, &settings);
        cfmakeraw(&settings);
        tcsetattr(m_nKeeper, TCSANOW, &settings);
    }
    ~CRawPty()
    {
        close(m_nKeeper);
        close(m_nMaster);
    }
    CRawPty(const CRawPty&) = delete;
    CRawPty& operator=(const CRawPty&) = delete;

    int Master() const { return m_nMaster; }
    const std::string& SlavePath() const { return m_strSlavePath; }

private:
    int m_nMaster = -1;
    int m_nKeeper = -1;
    std::string m_strSlavePath;
};

// A device on a pseudo-terminal that answers every command line with handler (command).
class CPtyPeer {
public:
    using Handler = std::function<std::string(const std::string& command)>;

    explicit CPtyPeer(Handler handler) : m_handler(std::move(handler)) { m_thread = std::thread([this] { Serve(); }); }
    ~CPtyPeer()
    {
        m_bStop = true;
        m_thread.join();
    }
    CPtyPeer(const CPtyPeer&) = delete;
    CPtyPeer& operator=(const CPtyPeer&) = delete;

    const std::string& SlavePath() const { return m_pty.SlavePath(); }

private:
    void Serve()
    {
        std::string line;
        while (!m_bStop) {
            pollfd readable{.fd = m_pty.Master(), .events = POLLIN, .revents = 0};
            char c = 0;
            if (poll(&readable, 1, 50) != 1 || read(m_pty.Master(), &c, 1) != 1)
                continue;
            if (c != '\r') {
                line += c;
                continue;
            }
            const std::string reply = m_handler(line) + '\r';
            line.clear();
            if (write(m_pty.Master(), reply.data(), reply.size()) != static_cast<ssize_t>(reply.size()))
                ADD_FAILURE() << "reply not written";
        }
    }

    Handler m_handler;
    CRawPty m_pty;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// A device on a pseudo-terminal that sends one byte after the other and never ends a line.
class CDrippingDevice {
public:
    explicit CDrippingDevice(std::chrono::milliseconds pace) : m_pace(pace) { m_thread = std::thread([this] { Drip(); }); }
    ~CDrippingDevice()
    {
        m_bStop = true;
        m_thread.join();
    }
    CDrippingDevice(const CDrippingDevice&) = delete;
    CDrippingDevice& operator=(const CDrippingDevice&) = delete;

    const std::string& SlavePath() const { return m_pty.SlavePath(); }

private:
    void Drip()
    {
        while (!m_bStop && write(m_pty.Master(), "x", 1) == 1)
            std::this_thread::sleep_for(m_pace);
    }

    std::chrono::milliseconds m_pace;
    CRawPty m_pty;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// A worker thread with an observer, driven one command at a time as the main window does.
struct Worker {
    explicit Worker(CCommInterface& comm)
    {
        thread.Attach(&waiter);
        thread.m_device.m_pComm = &comm;
    }

    // Posts a command that notifies, and waits for its notification.
    void Run(int code)
    {
        const int before = waiter.Count();
        thread.PostCommand(code);
        EXPECT_TRUE(waiter.WaitFor(before + 1)) << "no notification for command " << code;
    }

    CDeviceInterface& Device() { return thread.m_device; }

    CNotificationWaiter waiter;
    CDeviceInterfaceThread thread;  // after the waiter, which it notifies until it ends
};

inline void ConnectTo(CCommInterface& comm, const std::string& path)
{
    CSerialSettings settings;
    settings.m_strPortName = path;
    settings.m_strDisplayName = path;
    comm.Connect(settings);
}

// A command line with each argument that starts with "@" rooted in dir instead ("@/up.cfg").
inline std::vector<std::string> RootedIn(const std::string& dir, std::vector<std::string> arguments)
{
    for (std::string& argument : arguments)
        if (argument.starts_with("@"))
            argument = dir + argument.substr(1);
    return arguments;
}
