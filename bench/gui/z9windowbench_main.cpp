// Figures of the main window: time to the first shown window, the longest stall of the UI event
// loop during full transfers at 38400-baud timing, the worst blocking exchange of a list commit,
// the longest stall of what a user does while the device is silent, drips or answers late, and
// resident memory over many fast polls.
#include "app/kivra_app.h"
#include "app/kivra_dlg.h"
#include "app/main_window_ids.h"
#include "maintenance/gui/ao_test_page.h"
#include "model/device_type.h"
#include "platform/user_settings.h"
#include "sim/sim_link.h"
#include "sim_cable.h"
#include "views/ctrl_id.h"
#include "views/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

long ResidentKiB()
{
    long pages = 0, resident = 0;
    // The second field of statm is resident pages, scaled by the page size in KiB; for example,
    // 4096-byte pages give 4 KiB each.
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs the event loop until done() holds, and returns the longest gap between two turns of it.
template <class Done>
double LongestStallWhile(Done done, int timeoutMs = 600000)
{
    // A 1 ms timer ticks on each turn the loop is free to make, so the longest gap between ticks
    // is the longest time the loop was blocked.
    QTimer ticker;
    ticker.setInterval(1);
    Clock::time_point last = Clock::now();
    Clock::duration longest{};
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start();
    QElapsedTimer elapsed;
    elapsed.start();
    // The loop stops at timeoutMs even if done() never holds, and the caller still gets the stall
    // seen so far with no sign that it timed out.
    while (!done() && elapsed.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return Milliseconds(longest);
}

template <class Done>
bool WaitFor(Done done, int timeoutMs = 30000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // done() is checked once more, so a condition met on the last turn still counts as success.
    return done();
}

void Click(CKivraDlg& window, int id)
{
    FindCtrl<QPushButton>(&window, id)->click();
}

struct Transfer {
    double uploadStallMs = 0;
    double downloadStallMs = 0;
    double uploadSeconds = 0;
    double downloadSeconds = 0;
};

// The main window connected to a simulated conditioner over a cable of its own.
struct CConnectedWindow {
    // Members are built in declaration order: the link, then the cable plugged into it, then the
    // store the app reads. The window is made only after InitInstance.
    explicit CConnectedWindow(z9sim::SimOptions options)
        : device(options), cable(&device), app(store)
    {
        // The simulated port name, sim: plus the model code, is stored before the app starts.
        store.WriteProfileString("ComSettings", "COMPortName", "sim:" + options.modelCode);
        app.SetLineFactory(cable.LineFactory());
        app.InitInstance();
        pWindow = std::make_unique<CKivraDlg>(app);
        pWindow->show();
        Click(*pWindow, IDC_CONNECT);
        // online stays false when the window does not reach STATE_ONLINE within WaitFor's 30 s
        // default, and callers then skip their measurement.
        online = WaitFor([&] { return pWindow->State() == CKivraDlg::STATE_ONLINE; });
    }
    // pWindow is declared last, so it is destroyed first, ahead of the app and link it uses.
    ~CConnectedWindow() { pWindow->close(); }

    z9sim::Link device;
    CSimCable cable;
    CMemoryUserSettings store;
    CKivraApp app;
    std::unique_ptr<CKivraDlg> pWindow;
    bool online = false;
};

Transfer MeasureTransfers(const std::string& model)
{
    z9sim::SimOptions options;
    options.modelCode = model;
    options.faults.realTiming = true;
    CConnectedWindow connected(options);
    CKivraDlg& window = *connected.pWindow;
    Transfer result;
    if (!connected.online)
        return result;
    // Each transfer counts as finished once the window is back in STATE_ONLINE, and its time
    // includes waiting for that.
    auto online = [&] { return window.State() == CKivraDlg::STATE_ONLINE; };
    Clock::time_point start = Clock::now();
    Click(window, IDC_UPLOAD);
    result.uploadStallMs = LongestStallWhile(online);
    result.uploadSeconds = Milliseconds(Clock::now() - start) / 1000;
    FindCtrl<QCheckBox>(&window, IDC_EDIT_CHECK)->click();
    start = Clock::now();
    Click(window, IDC_DOWNLOAD);
    result.downloadStallMs = LongestStallWhile(online);
    result.downloadSeconds = Milliseconds(Clock::now() - start) / 1000;
    return result;
}

// One device-side list commit as the UI thread makes it: an item written under the protocol lock.
double ListCommitMs(const std::string& model)
{
    z9sim::SimOptions options;
    options.modelCode = model;
    options.faults.realTiming = true;
    z9sim::Link device(options);
    CSimCable cable(&device);
    CCommInterface comm(cable.LineFactory());
    ConnectOverCable(comm, "sim:" + model);
    CDeviceType registry;
    std::unique_ptr<CParBase> set = registry.PrototypeForModelCode(model)->Clone();
    double worst = 0;
    for (int row = 0; row < set->CountGroupRows(0); ++row) {
        const int id = set->RowId(0, row);
        // Only items whose edit kind is 2 or more are written; lower kinds are skipped.
        if (set->GetEditKind(id) < 2)
            continue;
        // Timing starts before the lock is taken, so any wait for the protocol lock counts toward
        // the exchange.
        const Clock::time_point start = Clock::now();
        try {
            auto lock = comm.Lock();
            set->WriteItemToDevice(comm, id, true);
        } catch (const std::exception&) {
            continue;  // an item this model refuses alone still cost its exchange
        }
        worst = std::max(worst, Milliseconds(Clock::now() - start));
    }
    return worst;
}

// A device that fails in one of the ways a real one does.
struct FailingDevice {
    const char* name;
    z9sim::Faults faults;
};

// Each fault set starts from the defaults with one field changed, and its name labels the printed
// line.
std::vector<FailingDevice> FailingDevices()
{
    z9sim::Faults silent;
    silent.silent = true;
    z9sim::Faults dripping;
    dripping.byteGapMs = 400;  // under the character time-out, so the reply time-out ends it
    z9sim::Faults late;
    late.replyDelayMs = 900;   // each reply just inside the character time-out
    return {{"silent", silent}, {"dripping", dripping}, {"late", late}};
}

// The longest stall of the event loop from one user action until done() holds (or 10 s).
template <class Action, class Done>
double StallOf(Action action, Done done)
{
    const Clock::time_point start = Clock::now();
    action();
    // Time spent inside the action counts too, since a click that blocks the loop does so before
    // LongestStallWhile starts.
    const double inAction = Milliseconds(Clock::now() - start);
    return std::max(inAction, LongestStallWhile(done, 10000));
}

void MeasureFailingDevice(const FailingDevice& failing)
{
    constexpr int kLoopTestFixedIo = 1065;
    // Every message box raised during the run is answered with Ok at once, so no modal dialog
    // holds it up.
    SetMessageBoxHook([](const std::string&, MessageIcon) { return int(QMessageBox::Ok); });
    auto connected = std::make_unique<CConnectedWindow>(z9sim::SimOptions{});
    CKivraDlg* window = connected->pWindow.get();
    if (!connected->online)
        return;
    // The UI counts as idle once no override cursor is shown.
    auto idle = [] { return QApplication::overrideCursor() == nullptr; };
    QPushButton* fixed = FindCtrl<QPushButton>(window->findChild<CAOTestPage*>(), kLoopTestFixedIo);
    FindCtrl<QTabBar>(window, IDC_DEVICE_TABS)->setCurrentIndex(CKivraDlg::TAB_LOOP_TEST);
    // The loop-test tab is chosen and its fixed button waited for while the device is still
    // healthy; only then are the faults set.
    WaitFor([&] { return fixed->isEnabled(); });
    connected->device.SetFaults(failing.faults);
    WaitFor([] { return false; }, 100);  // the poll is inside an exchange now
    const double fixedIo = StallOf([&] { fixed->click(); }, idle);
    const double trend = StallOf([&] { Click(*window, IDC_TREND_GRAPH); }, idle);
    // Disconnect is finished only when the window is offline and idle.
    const double disconnect = StallOf([&] { Click(*window, IDC_CONNECT); },
                                      [&] { return window->State() == CKivraDlg::STATE_OFFLINE && idle(); });
    // The window reconnects and runs for 300 ms, so close is measured with a connection under way.
    Click(*window, IDC_CONNECT);
    WaitFor([] { return false; }, 300);
    // With done() already true the loop never turns, so this stall is only the time spent inside
    // close().
    const double close = StallOf([&] { window->close(); }, [] { return true; });
    std::printf("failing-device %s fixed-io=%.1f ms trend-graph=%.1f ms disconnect=%.1f ms close=%.1f ms\n",
                failing.name, fixedIo, trend, disconnect, close);
    // The window goes before the hook is cleared, so boxes raised while it closes still get Ok.
    connected.reset();
    SetMessageBoxHook({});
}

void MeasurePollingMemory(int polls)
{
    CConnectedWindow connected(z9sim::SimOptions{});
    z9sim::Link& device = connected.device;
    // About 8 commands make one steady poll of the summary tab.
    const std::size_t commandsPerPoll = 8;
    // Polls are estimated from the simulator's command count; for example, 1600 commands at 8 per
    // poll make 200 polls.
    auto pollsDone = [&] { return device.CommandCount() / commandsPerPoll; };
    WaitFor([&] { return pollsDone() >= 200; }, 600000);
    // The baseline is read after 200 polls, and growth is counted only from there.
    const long early = ResidentKiB();
    const std::size_t earlyPolls = pollsDone();
    WaitFor([&] { return pollsDone() >= static_cast<std::size_t>(polls); }, 1800000);
    const long late = ResidentKiB();
    const std::size_t latePolls = pollsDone();
    std::printf("memory polls=%zu rss_after_%zu=%ld KiB rss_after_%zu=%ld KiB growth_per_poll=%.3f bytes\n", latePolls,
                earlyPolls, early, latePolls, late,
                latePolls > earlyPolls ? 1024.0 * double(late - early) / double(latePolls - earlyPolls) : 0.0);
}

}  // namespace

int main(int argc, char* argv[])
{
    // The clock starts before QApplication, so the start-up figure includes Qt's own setup.
    const Clock::time_point programStart = Clock::now();
    QApplication application(argc, argv);
    // QApplication sets the locale from the environment, so numbers are reset to print with a dot.
    std::setlocale(LC_NUMERIC, "C");

    CLI::App options("Figures of the main window");
    std::string onlyModel;
    int polls = 20000;
    options.add_option("--model", onlyModel, "measure the transfers of this model only");
    options.add_option("--polls", polls, "fast polls of the memory measurement");
    bool failingOnly = false;
    options.add_flag("--failing-devices", failingOnly, "measure only the stalls with a failing device");
    CLI11_PARSE(options, argc, argv);
    if (failingOnly) {
        for (const FailingDevice& failing : FailingDevices())
            MeasureFailingDevice(failing);
        return 0;
    }

    {
        // The window is built and closed inside its own scope, so its app and store are gone
        // before the transfers make their own.
        CMemoryUserSettings store;
        CKivraApp app(store);
        app.InitInstance();
        CKivraDlg window(app);
        window.show();
        // One pass of the loop lets the window show before the time is taken.
        QCoreApplication::processEvents();
        std::printf("start to first shown window %.1f ms\n", Milliseconds(Clock::now() - programStart));
        window.close();
    }
    const std::vector<std::string> models =
        onlyModel.empty() ? std::vector<std::string>{"Z9RXV", "Z9RXT", "Z9RXR", "Z9RXM", "Z9RXS"}
                          : std::vector<std::string>{onlyModel};
    for (const std::string& model : models) {
        const Transfer t = MeasureTransfers(model);
        std::printf("stall %s upload=%.1f ms (%.1f s) download=%.1f ms (%.1f s)\n", model.c_str(), t.uploadStallMs,
                    t.uploadSeconds, t.downloadStallMs, t.downloadSeconds);
    }
    for (const std::string& model : models)
        std::printf("ui-exchange %s list-commit worst=%.1f ms\n", model.c_str(), ListCommitMs(model));
    for (const FailingDevice& failing : FailingDevices())
        MeasureFailingDevice(failing);
    MeasurePollingMemory(polls);
    return 0;
}
