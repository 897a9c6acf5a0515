#pragma once

#include "device/device_interface_thread.h"
#include "device_test_support.h"
#include "gui_test_support.h"
#include "sim_device.h"
#include "views/ctrl_id.h"
#include "views/device_jobs.h"
#include "views/message_box.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The polling side of the main window for a maintenance page test: a simulated conditioner and
// the polling worker on it. Polls run one at a time, as the window runs them.
class CPolledSim {
public:
    explicit CPolledSim(const std::string& modelCode) : m_sim(modelCode), m_jobs(m_sim.Comm())
    {
        m_worker.Attach(&m_waiter);
        m_worker.m_device.m_pComm = &m_sim.Comm();
    }

    // One poll with the given device-side tab selected. Returns once it has notified: then the
    // worker is idle and its records may be copied, as the window copies them. Commands posted
    // before it have run.
    CDeviceInterface& Poll(int focusPart)
    {
        Settle();
        PostPoll(focusPart);
        if (!m_waiter.WaitFor(m_nPolls))
            throw std::runtime_error("the poll never notified");
        return m_worker.m_device;
    }

    // A poll whose end Poll waits for along with its own.
    void PostPoll(int focusPart)
    {
        m_worker.m_device.m_nFocusPart = focusPart;
        ++m_nPolls;
        m_worker.PostCommand(CDeviceInterfaceThread::COMMAND_POLL);
    }

    // One exchange with the device outside the pages, as its own front panel would change it.
    std::string Write(int channel, int item, std::string_view argument)
    {
        auto lock = Comm().Lock();
        Comm().SelectChannel(channel);
        return Comm().WriteItem(item, argument);
    }

    // Runs the event loop until every exchange a page handed to its device jobs has reported back.
    void Settle()
    {
        QElapsedTimer waited;
        waited.start();
        while (m_jobs.Pending() > 0 && waited.elapsed() < kSettleLimitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (m_jobs.Pending() > 0)
            throw std::runtime_error("a device job never reported back");
    }

    CCommInterface& Comm() { return m_sim.Comm(); }
    CDeviceJobs& Jobs() { return m_jobs; }
    z9sim::Link& Link() { return m_sim.Link(); }
    CDeviceInterfaceThread& Worker() { return m_worker; }
    std::vector<z9sim::Exchange> History() { return m_sim.Link().History(); }
    void ClearLog() { m_sim.ClearLog(); }

private:
    static constexpr int kSettleLimitMs = 30000;

    CSimDevice m_sim;
    CDeviceJobs m_jobs;  // before the worker: both go before the sim's line
    CNotificationWaiter m_waiter;
    int m_nPolls = 0;
    CDeviceInterfaceThread m_worker;  // last: it ends before what it uses goes away
};

// What was written to an item of a channel (1 or 2), oldest first; the read sub-commands of the
// adjustment items are not writes.
inline std::vector<std::string> WritesTo(const std::vector<z9sim::Exchange>& history, int channel, int item)
{
    std::vector<std::string> writes;
    int selectedChannel = 1;
    int selectedItem = -1;
    for (const z9sim::Exchange& exchange : history) {
        const std::string& command = exchange.command;
        if (command.starts_with("G")) {
            selectedChannel = std::stoi(command.substr(1));
            selectedItem = -1;
        } else if (command.starts_with("I")) {
            selectedItem = std::stoi(command.substr(1));
        } else if (command.size() > 1 && command.front() == 'D' && selectedChannel == channel &&
                   selectedItem == item) {
            const std::string argument = command.substr(1);
            const bool read = (item == 80 && argument == "Z") || (item == 83 && argument == "S");
            if (!read)
                writes.push_back(argument);
        }
    }
    return writes;
}

// Message boxes, recorded instead of shown, while the object lives.
class CMessageLog {
public:
    CMessageLog()
    {
        SetMessageBoxHook([this](const std::string& text, MessageIcon icon) {
            m_shown.emplace_back(text, icon);
            return static_cast<int>(QMessageBox::Ok);
        });
    }
    ~CMessageLog() { SetMessageBoxHook(nullptr); }
    CMessageLog(const CMessageLog&) = delete;
    CMessageLog& operator=(const CMessageLog&) = delete;

    // The texts shown since the last call.
    std::vector<std::pair<std::string, MessageIcon>> Take() { return std::exchange(m_shown, {}); }

private:
    std::vector<std::pair<std::string, MessageIcon>> m_shown;
};

// How the main window stands while a maintenance page shows: no device read, the device read
// with the editing box off or on, the device's I/O fixed, the device refusing writes.
enum class HostState { NoDevice, Locked, Online, FixedIo, WriteLocked };

inline constexpr HostState kHostStates[] = {HostState::NoDevice, HostState::Locked, HostState::Online,
                                            HostState::FixedIo, HostState::WriteLocked};

// The name of the state in test rows and pictures.
inline const char* HostStateName(HostState state)
{
    static constexpr const char* kNames[] = {"nodevice", "locked", "online", "fixed", "writelock"};
    return kNames[static_cast<int>(state)];
}

// Data rows "<state>-<en|ja>" of every state in both languages.
inline void AddHostStateRows()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("state");
    for (GuiTest::Lang language : GuiTest::Languages())
        for (HostState state : kHostStates)
            QTest::newRow((std::string(HostStateName(state)) + "-" + GuiTest::LanguageSuffix(language)).c_str())
                << static_cast<int>(language) << static_cast<int>(state);
}

// The row's state, with its language loaded.
inline HostState FetchHostState()
{
    QFETCH(int, language);
    GuiTest::UseLanguage(static_cast<GuiTest::Lang>(language));
    QFETCH(int, state);
    return static_cast<HostState>(state);
}

// Puts the simulated device into the state: fixed I/O, or refusing every write.
inline void PrepareDevice(CPolledSim& sim, HostState state)
{
    if (state == HostState::FixedIo)
        sim.Write(1, 1, "2");
    if (state == HostState::WriteLocked)
        sim.Link().SetFaults({.writeLock = true});
}

// A page on a simulated conditioner, shown on its own as the main window's tab shows it.
template <class Page>
class CPageOnSim {
public:
    // make(sim) builds the page for the sim's protocol object or worker.
    template <class MakePage>
    void Open(const std::string& modelCode, MakePage make)
    {
        Close();
        m_pSim = std::make_unique<CPolledSim>(modelCode);
        m_pPage = make(*m_pSim);
        m_pPage->show();
        if (!QTest::qWaitForWindowExposed(m_pPage.get()))
            throw std::runtime_error("the page never showed");
    }
    void Close()
    {
        m_pPage.reset();
        m_pSim.reset();
    }

    CPolledSim& Sim() { return *m_pSim; }
    Page& Get() { return *m_pPage; }

    template <class T = QWidget>
    T* Ctrl(int id) const
    {
        return FindCtrl<T>(m_pPage.get(), id);
    }
    bool Enabled(int id) const { return Ctrl(id)->isEnabled(); }
    bool Shown(int id) const { return Ctrl(id)->isVisible(); }
    void Shot(const std::string& name) { GuiTest::SaveShot(m_pPage.get(), name); }

private:
    std::unique_ptr<CPolledSim> m_pSim;
    std::unique_ptr<Page> m_pPage;  // last, so it goes first: hiding it may use the sim's line
};
