#pragma once

#include "device/comm_interface.h"
#include "device/device_interface_thread.h"
#include "device/serial_settings.h"
#include "device_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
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

// A device on a pseudo-terminal that answers every command line with handler (command).
class CPtyPeer {
public:
    using Handler = std::function<std::string(const std::string& command)>;

    explicit CPtyPeer(Handler handler) : m_handler(std::move(handler))
    {
        m_nMaster = posix_openpt(O_RDWR | O_NOCTTY);
        char name[128] = {};
        if (m_nMaster < 0 || grantpt(m_nMaster) != 0 || unlockpt(m_nMaster) != 0
            || ptsname_r(m_nMaster, name, sizeof name) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_strSlavePath = name;
        // Kept open so the master never sees a hang-up while the host reopens.
        m_nKeeper = open(name, O_RDWR | O_NOCTTY);
        termios settings{};
        tcgetattr(m_nKeeper, &settings);
        cfmakeraw(&settings);
        tcsetattr(m_nKeeper, TCSANOW, &settings);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CPtyPeer()
    {
        m_bStop = true;
        m_thread.join();
        close(m_nKeeper);
        close(m_nMaster);
    }
    CPtyPeer(const CPtyPeer&) = delete;
    CPtyPeer& operator=(const CPtyPeer&) = delete;

    const std::string& SlavePath() const { return m_strSlavePath; }

private:
    void Serve()
    {
        std::string line;
        while (!m_bStop) {
            pollfd readable{.fd = m_nMaster, .events = POLLIN, .revents = 0};
            char c = 0;
            if (poll(&readable, 1, 50) != 1 || read(m_nMaster, &c, 1) != 1)
                continue;
            if (c != '\r') {
                line += c;
                continue;
            }
            const std::string reply = m_handler(line) + '\r';
            line.clear();
            if (write(m_nMaster, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size()))
                ADD_FAILURE() << "reply not written";
        }
    }

    Handler m_handler;
    int m_nMaster = -1;
    int m_nKeeper = -1;
    std::string m_strSlavePath;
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
