/*
 * Drives a CAdjustInputPage on a simulated conditioner through Qt Test and checks which sliders,
 * labels and channel radios are enabled or shown, what the labels read, and what numbers reach the
 * device. Each test opens a page with Open, brings it to a host state with Enter, acts on the
 * controls, and calls Settle so posted writes have run before it reads the link or the write
 * history. The page's clock is the m_tick field, handed over through SetTickSource, so tests step
 * time by hand. Percent sliders count thousandths of a percent and reach the device times ten;
 * Fahrenheit sliders count hundredths of a degree and reach it times one hundred.
 */
#include "gui_test_support.h"
#include "maintenance/gui/adjust_input_page.h"
#include "maintenance_test_support.h"
#include "views/ctrl_id.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

// Tab index handed to every Poll; the result's m_adjust is what the page is given.
constexpr int kAdjustTab = 4;
// Ids of the four sliders; the matching Value ids below are their read-out labels and the Reset
// ids their buttons.
constexpr int kInputZero = 1035, kInputSpan = 1036, kOutputZero = 1040, kOutputSpan = 1042;
constexpr int kInputZeroValue = 1037, kInputSpanValue = 1038, kOutputZeroValue = 1041, kOutputSpanValue = 1043;
constexpr int kResetInput = 1039, kResetOutput = 1044;
// Channel radios; selecting channel 2 puts its values on the sliders only after the next poll.
constexpr int kInputCh1 = 1075, kInputCh2 = 1076, kOutputCh1 = 1077, kOutputCh2 = 1092;

// What each host state shows, in the order of kHostStates.
struct StateCase {
    // inputEnabled covers both input sliders, the input reset button and both input radios;
    // outputEnabled covers the same on the output side.
    bool inputEnabled, outputEnabled, labelsShown, radiosShown;
};

// Indexed by static_cast<int>(HostState) in enableAndShowRulesInEachState, so the rows must stay
// in the enumeration's order with one row per state that AddHostStateRows adds.
const StateCase kStates[] = {
    {false, false, false, false},
    {false, false, true, true},
    {true, true, true, true},
    // The window forces the editing box off while the I/O is fixed or writes are refused.
    {false, false, true, true},
    {false, false, true, true},
};

}  // namespace

// Qt Test runs init and cleanup around each slot, so every test gets a fresh page and simulator.
class AdjustInputPageTest : public QObject {
    Q_OBJECT

private:
    // A page on a simulated conditioner of the model, shown as the window's tab shows it.
    void Open(const std::string& modelCode)
    {
        // The tick lambda captures this, so the page must be closed, as cleanup does, before the
        // fixture goes away.
        m_on.Open(modelCode, [this](CPolledSim& sim) {
            auto page = std::make_unique<CAdjustInputPage>(sim.Worker());
            page->SetTickSource([this] { return m_tick; });
            return page;
        });
    }

    // A poll with the adjustment tab selected, handed to the page as the window hands it over.
    void PollAndRefresh()
    {
        // The page gets a local copy of the adjust data, a snapshot rather than the poll result
        // itself.
        const CAdjustInfo copy = m_on.Sim().Poll(kAdjustTab).m_adjust;
        m_on.Get().UpdateFromAdjustInfo(copy);
    }

    // Waits until every write the page has posted has run.
    void Settle() { m_on.Sim().Poll(kAdjustTab); }

    void Enter(HostState state)
    {
        // No device: editing goes off first, then an empty CAdjustInfo makes the page disable and
        // hide its value controls; the simulator is left as it is.
        if (state == HostState::NoDevice) {
            m_on.Get().SetEditable(false);
            m_on.Get().UpdateFromAdjustInfo(CAdjustInfo{});
            return;
        }
        PrepareDevice(m_on.Sim(), state);
        PollAndRefresh();
        // Editing is allowed only in Online; the other states show device values but stay
        // read-only.
        m_on.Get().SetEditable(state == HostState::Online);
    }

    QSlider* Slider(int id) const { return m_on.Ctrl<QSlider>(id); }
    QString Label(int id) const { return m_on.Ctrl<QLabel>(id)->text(); }
    bool Enabled(int id) const { return m_on.Enabled(id); }
    bool Shown(int id) const { return m_on.Shown(id); }

    // A drag of the thumb through the positions, as the slider reports it.
    static void Drag(QSlider* slider, const std::vector<int>& positions)
    {
        // Holding the slider down makes each setSliderPosition a tracked user move, and releasing
        // it ends the drag as a mouse-up would.
        slider->setSliderDown(true);
        for (int position : positions)
            slider->setSliderPosition(position);
        slider->setSliderDown(false);
    }

    int AdjustmentWrites()
    {
        const auto history = m_on.Sim().History();
        return static_cast<int>(WritesTo(history, 1, 80).size()) / 2;  // zero and span per write
    }

    // Page clock as read by the tick source; tests add CAdjustState::kIdleMs to it to pass the
    // idle wait.
    std::uint32_t m_tick = 100000;
    CPageOnSim<CAdjustInputPage> m_on;

private slots:
    void init() { GuiTest::UseLanguage(GuiTest::Lang::English); }
    void cleanup() { m_on.Close(); }

    void enableAndShowRulesInEachState_data() { AddHostStateRows(); }

    void enableAndShowRulesInEachState()
    {
        const HostState state = FetchHostState();
        const StateCase& c = kStates[static_cast<int>(state)];
        // On this model both the input and the output side are adjustable when Online.
        Open("Z9RXV");
        Enter(state);
        for (int id : {kInputZero, kInputSpan, kResetInput, kInputCh1, kInputCh2})
            QCOMPARE(Enabled(id), c.inputEnabled);
        for (int id : {kOutputZero, kOutputSpan, kResetOutput, kOutputCh1, kOutputCh2})
            QCOMPARE(Enabled(id), c.outputEnabled);
        for (int id : {kInputZeroValue, kInputSpanValue, kOutputZeroValue, kOutputSpanValue})
            QCOMPARE(Shown(id), c.labelsShown);
        for (int id : {kInputCh1, kInputCh2, kOutputCh1, kOutputCh2})
            QCOMPARE(Shown(id), c.radiosShown);
        // Sliders and reset buttons stay visible in every state; only their enabled state changes.
        for (int id : {kInputZero, kInputSpan, kResetInput, kOutputZero, kOutputSpan, kResetOutput})
            QVERIFY(Shown(id));
        // Fresh simulator defaults: zero reads 0.000% and span 100.000%, slider values 0 and
        // 100000.
        if (c.labelsShown) {
            QCOMPARE(Label(kInputZeroValue), QStringLiteral("0.000%"));
            QCOMPARE(Label(kInputSpanValue), QStringLiteral("100.000%"));
            QCOMPARE(Label(kOutputSpanValue), QStringLiteral("100.000%"));
        }
        m_on.Shot(std::string("adjust-") + HostStateName(state));
    }

    void percentAndAngleModelsOfferOnlyTheOutput_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("M") << QStringLiteral("Z9RXM");
        QTest::newRow("S") << QStringLiteral("Z9RXS");
    }

    void percentAndAngleModelsOfferOnlyTheOutput()
    {
        QFETCH(QString, model);
        Open(model.toStdString());
        Enter(HostState::Online);
        // On these models the input side stays disabled with its labels hidden even when Online,
        // while the output side is fully usable.
        for (int id : {kInputZero, kInputSpan, kResetInput, kInputCh1, kInputCh2})
            QVERIFY(!Enabled(id));
        QVERIFY(!Shown(kInputZeroValue));
        QVERIFY(!Shown(kInputSpanValue));
        for (int id : {kOutputZero, kOutputSpan, kResetOutput, kOutputCh1, kOutputCh2})
            QVERIFY(Enabled(id));
        QVERIFY(Shown(kOutputZeroValue));
        m_on.Shot("adjust-model-" + model.toStdString());
    }

    // Holding the comm lock keeps the worker stuck in the posted poll, so all 40 moves, 25 to 1000
    // in steps of 25, pile up before any write runs; only the last must reach the device, 1000 on
    // the slider being 10000 at item 82 and 1.000% on the label, in a single write.
    void aDragEndsWithTheDeviceHoldingTheLastPositionInOneWrite()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        // Clearing the log drops the setup traffic so AdjustmentWrites counts only the drag.
        m_on.Sim().ClearLog();
        std::vector<int> positions;
        for (int step = 1; step <= 40; ++step)
            positions.push_back(25 * step);
        {
            // The worker is inside a poll, waiting for the line, while the user drags.
            auto lock = m_on.Sim().Comm().Lock();
            m_on.Sim().PostPoll(kAdjustTab);
            Drag(Slider(kOutputZero), positions);
            // A write that starts in the same millisecond as the newest request cannot tell it
            // has sent it; behind a real poll it never does.
            const std::uint32_t stamped = CDeviceInterfaceThread::TickCount();
            while (CDeviceInterfaceThread::TickCount() == stamped)
                std::this_thread::yield();
        }
        Settle();
        // Numbers counts channels from zero, while Write and WritesTo count from one.
        QCOMPARE(m_on.Sim().Link().Numbers(0, 82), std::vector<int>{10000});
        QCOMPARE(AdjustmentWrites(), 1);
        QCOMPARE(Label(kOutputZeroValue), QStringLiteral("1.000%"));
    }

    void keysAndTheWheelWriteToo()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        // One arrow step moves the slider by 1, which is 10 on the device and 0.001% on the label;
        // keys take the same write path as drags.
        QTest::keyClick(Slider(kInputZero), Qt::Key_Right);
        Settle();
        QCOMPARE(m_on.Sim().Link().Numbers(0, 80).front(), 10);
        QCOMPARE(Label(kInputZeroValue), QStringLiteral("0.001%"));
    }

    void pollsWhileThePageIsOpenNeverWrite()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        // Channel 2 gets input zero 1234 and channel 1 output span 1000555, values that fall
        // between slider steps.
        m_on.Sim().Write(2, 80, "ZZ1234 0");
        m_on.Sim().Write(1, 83, "S1000555");
        m_on.Sim().ClearLog();
        // Each pass lets the idle time run out and flips editability, yet no refresh or state
        // change may post a write.
        for (int poll = 0; poll < 5; ++poll) {
            m_tick += CAdjustState::kIdleMs;
            PollAndRefresh();
            m_on.Get().SetEditable(poll % 2 == 0);
        }
        m_on.Ctrl<QRadioButton>(kInputCh2)->click();
        PollAndRefresh();
        // Sliders truncate: 1234 shows as 123 and 1000555 as 100055.
        QCOMPARE(Slider(kInputZero)->value(), 123);
        QCOMPARE(Slider(kOutputSpan)->value(), 100055);
        const auto history = m_on.Sim().History();
        for (int channel : {1, 2})
            for (int item : {80, 82, 83})
                QVERIFY(WritesTo(history, channel, item).empty());
    }

    // After a drag of the input span on channel 1 to 100100, written as 1001000, every other
    // stored number must read back unchanged, including channel 2's 1234 that its slider could
    // only show as 123.
    void untouchedValuesAreWrittenBackExactly()
    {
        Open("Z9RXV");
        m_on.Sim().Write(2, 80, "ZZ1234 0");
        m_on.Sim().Write(1, 83, "S1000555");
        m_on.Sim().Write(2, 82, "-77");
        Enter(HostState::Online);
        Drag(Slider(kInputSpan), {100100});
        Settle();
        QCOMPARE(m_on.Sim().Link().Numbers(0, 80), (std::vector<int>{0, 0, 1001000}));
        QCOMPARE(m_on.Sim().Link().Numbers(1, 80), (std::vector<int>{1234, 0, 1000000}));
        QCOMPARE(m_on.Sim().Link().Numbers(0, 83), std::vector<int>{1000555});
        QCOMPARE(m_on.Sim().Link().Numbers(1, 82), std::vector<int>{-77});
    }

    // Zero goes to -4000, input span to 97000 and output span to 104000; the resets then restore
    // the DC defaults, the labels at once and the device after Settle, with item 80 back to {0, 0,
    // 1000000} and item 83 to 1000000.
    void resetOfADcInputChannel()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        Drag(Slider(kInputZero), {-4000});
        Drag(Slider(kInputSpan), {97000});
        Drag(Slider(kOutputSpan), {104000});
        Settle();
        m_on.Ctrl<QPushButton>(kResetInput)->click();
        m_on.Ctrl<QPushButton>(kResetOutput)->click();
        QCOMPARE(Label(kInputZeroValue), QStringLiteral("0.000%"));
        QCOMPARE(Label(kInputSpanValue), QStringLiteral("100.000%"));
        QCOMPARE(Label(kOutputSpanValue), QStringLiteral("100.000%"));
        Settle();
        QCOMPARE(m_on.Sim().Link().Numbers(0, 80), (std::vector<int>{0, 0, 1000000}));
        QCOMPARE(m_on.Sim().Link().Numbers(0, 83), std::vector<int>{1000000});
    }

    void aThermocoupleChannelInFahrenheit()
    {
        Open("Z9RXT");
        // With item 9 set to 1 on channel 1 the input labels read °F and both input sliders run
        // from -1800 to 1800 in hundredths of a degree.
        m_on.Sim().Write(1, 9, "1");
        Enter(HostState::Online);
        QCOMPARE(Slider(kInputZero)->minimum(), -1800);
        QCOMPARE(Slider(kInputZero)->maximum(), 1800);
        QCOMPARE(Slider(kInputSpan)->minimum(), -1800);
        QCOMPARE(Slider(kInputSpan)->maximum(), 1800);
        QCOMPARE(Label(kInputZeroValue), QStringLiteral("0.00°F"));
        Drag(Slider(kInputZero), {-1234});
        Drag(Slider(kInputSpan), {56});
        QCOMPARE(Label(kInputZeroValue), QStringLiteral("-12.34°F"));
        m_on.Shot("adjust-fahrenheit");
        Settle();
        // -1234 goes out as -123400 and 56 as 5600, a factor of 100 where the percent sliders use
        // 10.
        QCOMPARE(m_on.Sim().Link().Numbers(0, 80), (std::vector<int>{-123400, 0, 5600}));
        // Unlike the DC channel, reset here puts both zero and span to 0.
        m_on.Ctrl<QPushButton>(kResetInput)->click();
        QCOMPARE(Slider(kInputZero)->value(), 0);
        QCOMPARE(Slider(kInputSpan)->value(), 0);
        QCOMPARE(Label(kInputSpanValue), QStringLiteral("0.00°F"));
        Settle();
        QCOMPARE(m_on.Sim().Link().Numbers(0, 80), (std::vector<int>{0, 0, 0}));
    }

    // The page keeps the user's value until kIdleMs of its clock have passed since the last move:
    // at kIdleMs - 1 the device's 5000 is still ignored, at kIdleMs it shows as 500 and 0.500%.
    void deviceValuesTakeTheSlidersOverTwoSecondsAfterTheLastMove()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        Drag(Slider(kOutputZero), {300});
        Settle();
        m_on.Sim().Write(1, 82, "5000");
        m_tick += CAdjustState::kIdleMs - 1;
        PollAndRefresh();
        QCOMPARE(Slider(kOutputZero)->value(), 300);
        m_tick += 1;
        PollAndRefresh();
        QCOMPARE(Slider(kOutputZero)->value(), 500);
        QCOMPARE(Label(kOutputZeroValue), QStringLiteral("0.500%"));
    }

    // Selecting channel 2 first shows a placeholder range, maximum 1000 and value 0; that
    // channel's Fahrenheit data with zero -5000 arrives only with the next poll, as maximum 1800,
    // value -50 and -0.50°F.
    void theOtherChannelShowsAtTheNextPoll()
    {
        Open("Z9RXT");
        m_on.Sim().Write(2, 9, "1");
        m_on.Sim().Write(2, 80, "ZZ-5000 0");
        Enter(HostState::Online);
        m_on.Ctrl<QRadioButton>(kInputCh2)->click();
        QCOMPARE(Slider(kInputZero)->maximum(), 1000);
        QCOMPARE(Slider(kInputZero)->value(), 0);
        PollAndRefresh();
        QCOMPARE(Slider(kInputZero)->maximum(), 1800);
        QCOMPARE(Slider(kInputZero)->value(), -50);
        QCOMPARE(Label(kInputZeroValue), QStringLiteral("-0.50°F"));
    }

    void losingTheDeviceWhileDraggingResetsAtOnce()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        Drag(Slider(kOutputSpan), {101000});
        // An empty CAdjustInfo in the middle of a drag resets at once, without the idle wait: span
        // back to 100000, label hidden, slider disabled.
        m_on.Get().UpdateFromAdjustInfo(CAdjustInfo{});
        QCOMPARE(Slider(kOutputSpan)->value(), 100000);
        QVERIFY(!Shown(kOutputSpanValue));
        QVERIFY(!Enabled(kOutputSpan));
    }
};

QTEST_MAIN(AdjustInputPageTest)
#include "adjust_input_page_test.moc"
