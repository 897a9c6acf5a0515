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

constexpr int kAdjustTab = 4;
constexpr int kInputZero = 1035, kInputSpan = 1036, kOutputZero = 1040, kOutputSpan = 1042;
constexpr int kInputZeroValue = 1037, kInputSpanValue = 1038, kOutputZeroValue = 1041, kOutputSpanValue = 1043;
constexpr int kResetInput = 1039, kResetOutput = 1044;
constexpr int kInputCh1 = 1075, kInputCh2 = 1076, kOutputCh1 = 1077, kOutputCh2 = 1092;

// How the main window would stand: device read or not, editing box, what the device reports.
enum class HostState { NoDevice, Locked, Online, FixedIo, WriteLocked };

struct StateCase {
    const char* name;
    HostState state;
    bool inputEnabled, outputEnabled, labelsShown, radiosShown;
};

const StateCase kStates[] = {
    {"nodevice", HostState::NoDevice, false, false, false, false},
    {"locked", HostState::Locked, false, false, true, true},
    {"online", HostState::Online, true, true, true, true},
    // The window forces the editing box off while the I/O is fixed or writes are refused.
    {"fixed", HostState::FixedIo, false, false, true, true},
    {"writelock", HostState::WriteLocked, false, false, true, true},
};

}  // namespace

class AdjustInputPageTest : public QObject {
    Q_OBJECT

private:
    // A page on a simulated conditioner of the model, shown as the window's tab shows it.
    void Open(const std::string& modelCode)
    {
        m_page.reset();
        m_pSim = std::make_unique<CPolledSim>(modelCode);
        m_page = std::make_unique<CAdjustInputPage>(m_pSim->Worker());
        m_page->SetTickSource([this] { return m_tick; });
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    // A poll with the adjustment tab selected, handed to the page as the window hands it over.
    void PollAndRefresh()
    {
        const CAdjustInfo copy = m_pSim->Poll(kAdjustTab).m_adjust;
        m_page->UpdateFromAdjustInfo(copy);
    }

    // Waits until every write the page has posted has run.
    void Settle() { m_pSim->Poll(kAdjustTab); }

    void Enter(HostState state)
    {
        if (state == HostState::NoDevice) {
            m_page->SetEditable(false);
            m_page->UpdateFromAdjustInfo(CAdjustInfo{});
            return;
        }
        if (state == HostState::FixedIo)
            m_pSim->Write(1, 1, "2");
        if (state == HostState::WriteLocked)
            m_pSim->Link().SetFaults({.writeLock = true});
        PollAndRefresh();
        m_page->SetEditable(state == HostState::Online);
    }

    QSlider* Slider(int id) const { return FindCtrl<QSlider>(m_page.get(), id); }
    QString Label(int id) const { return FindCtrl<QLabel>(m_page.get(), id)->text(); }
    bool Enabled(int id) const { return FindCtrl(m_page.get(), id)->isEnabled(); }
    bool Shown(int id) const { return FindCtrl(m_page.get(), id)->isVisible(); }

    // A drag of the thumb through the positions, as the slider reports it.
    static void Drag(QSlider* slider, const std::vector<int>& positions)
    {
        slider->setSliderDown(true);
        for (int position : positions)
            slider->setSliderPosition(position);
        slider->setSliderDown(false);
    }

    int AdjustmentWrites()
    {
        const auto history = m_pSim->History();
        return static_cast<int>(WritesTo(history, 1, 80).size()) / 2;  // zero and span per write
    }

    std::uint32_t m_tick = 100000;
    std::unique_ptr<CPolledSim> m_pSim;
    std::unique_ptr<CAdjustInputPage> m_page;

private slots:
    void init() { GuiTest::UseLanguage(GuiTest::Lang::English); }
    void cleanup()
    {
        m_page.reset();
        m_pSim.reset();
    }

    void enableAndShowRulesInEachState_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("row");
        for (GuiTest::Lang language : GuiTest::Languages())
            for (int row = 0; row < static_cast<int>(std::size(kStates)); ++row)
                QTest::newRow((std::string(kStates[row].name) + "-" + GuiTest::LanguageSuffix(language)).c_str())
                    << static_cast<int>(language) << row;
    }

    void enableAndShowRulesInEachState()
    {
        QFETCH(int, language);
        QFETCH(int, row);
        const StateCase& c = kStates[row];
        GuiTest::UseLanguage(static_cast<GuiTest::Lang>(language));
        Open("Z9RXV");
        Enter(c.state);
        for (int id : {kInputZero, kInputSpan, kResetInput, kInputCh1, kInputCh2})
            QCOMPARE(Enabled(id), c.inputEnabled);
        for (int id : {kOutputZero, kOutputSpan, kResetOutput, kOutputCh1, kOutputCh2})
            QCOMPARE(Enabled(id), c.outputEnabled);
        for (int id : {kInputZeroValue, kInputSpanValue, kOutputZeroValue, kOutputSpanValue})
            QCOMPARE(Shown(id), c.labelsShown);
        for (int id : {kInputCh1, kInputCh2, kOutputCh1, kOutputCh2})
            QCOMPARE(Shown(id), c.radiosShown);
        for (int id : {kInputZero, kInputSpan, kResetInput, kOutputZero, kOutputSpan, kResetOutput})
            QVERIFY(Shown(id));
        if (c.labelsShown) {
            QCOMPARE(Label(kInputZeroValue), QStringLiteral("0.000%"));
            QCOMPARE(Label(kInputSpanValue), QStringLiteral("100.000%"));
            QCOMPARE(Label(kOutputSpanValue), QStringLiteral("100.000%"));
        }
        GuiTest::SaveShot(m_page.get(), std::string("adjust-") + c.name);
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
        for (int id : {kInputZero, kInputSpan, kResetInput, kInputCh1, kInputCh2})
            QVERIFY(!Enabled(id));
        QVERIFY(!Shown(kInputZeroValue));
        QVERIFY(!Shown(kInputSpanValue));
        for (int id : {kOutputZero, kOutputSpan, kResetOutput, kOutputCh1, kOutputCh2})
            QVERIFY(Enabled(id));
        QVERIFY(Shown(kOutputZeroValue));
        GuiTest::SaveShot(m_page.get(), "adjust-model-" + model.toStdString());
    }

    void aDragEndsWithTheDeviceHoldingTheLastPositionInOneWrite()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        m_pSim->ClearLog();
        std::vector<int> positions;
        for (int step = 1; step <= 40; ++step)
            positions.push_back(25 * step);
        {
            // The worker is inside a poll, waiting for the line, while the user drags.
            auto lock = m_pSim->Comm().Lock();
            m_pSim->PostPoll(kAdjustTab);
            Drag(Slider(kOutputZero), positions);
            // A write that starts in the same millisecond as the newest request cannot tell it
            // has sent it; behind a real poll it never does.
            const std::uint32_t stamped = CDeviceInterfaceThread::TickCount();
            while (CDeviceInterfaceThread::TickCount() == stamped)
                std::this_thread::yield();
        }
        Settle();
        QCOMPARE(m_pSim->Link().Numbers(0, 82), std::vector<int>{10000});
        QCOMPARE(AdjustmentWrites(), 1);
        QCOMPARE(Label(kOutputZeroValue), QStringLiteral("1.000%"));
    }

    void keysAndTheWheelWriteToo()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        QTest::keyClick(Slider(kInputZero), Qt::Key_Right);
        Settle();
        QCOMPARE(m_pSim->Link().Numbers(0, 80).front(), 10);
        QCOMPARE(Label(kInputZeroValue), QStringLiteral("0.001%"));
    }

    void pollsWhileThePageIsOpenNeverWrite()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        m_pSim->Write(2, 80, "ZZ1234 0");
        m_pSim->Write(1, 83, "S1000555");
        m_pSim->ClearLog();
        for (int poll = 0; poll < 5; ++poll) {
            m_tick += CAdjustState::kIdleMs;
            PollAndRefresh();
            m_page->SetEditable(poll % 2 == 0);
        }
        FindCtrl<QRadioButton>(m_page.get(), kInputCh2)->click();
        PollAndRefresh();
        QCOMPARE(Slider(kInputZero)->value(), 123);
        QCOMPARE(Slider(kOutputSpan)->value(), 100055);
        const auto history = m_pSim->History();
        for (int channel : {1, 2})
            for (int item : {80, 82, 83})
                QVERIFY(WritesTo(history, channel, item).empty());
    }

    void untouchedValuesAreWrittenBackExactly()
    {
        Open("Z9RXV");
        m_pSim->Write(2, 80, "ZZ1234 0");
        m_pSim->Write(1, 83, "S1000555");
        m_pSim->Write(2, 82, "-77");
        Enter(HostState::Online);
        Drag(Slider(kInputSpan), {100100});
        Settle();
        QCOMPARE(m_pSim->Link().Numbers(0, 80), (std::vector<int>{0, 0, 1001000}));
        QCOMPARE(m_pSim->Link().Numbers(1, 80), (std::vector<int>{1234, 0, 1000000}));
        QCOMPARE(m_pSim->Link().Numbers(0, 83), std::vector<int>{1000555});
        QCOMPARE(m_pSim->Link().Numbers(1, 82), std::vector<int>{-77});
    }

    void resetOfADcInputChannel()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        Drag(Slider(kInputZero), {-4000});
        Drag(Slider(kInputSpan), {97000});
        Drag(Slider(kOutputSpan), {104000});
        Settle();
        FindCtrl<QPushButton>(m_page.get(), kResetInput)->click();
        FindCtrl<QPushButton>(m_page.get(), kResetOutput)->click();
        QCOMPARE(Label(kInputZeroValue), QStringLiteral("0.000%"));
        QCOMPARE(Label(kInputSpanValue), QStringLiteral("100.000%"));
        QCOMPARE(Label(kOutputSpanValue), QStringLiteral("100.000%"));
        Settle();
        QCOMPARE(m_pSim->Link().Numbers(0, 80), (std::vector<int>{0, 0, 1000000}));
        QCOMPARE(m_pSim->Link().Numbers(0, 83), std::vector<int>{1000000});
    }

    void aThermocoupleChannelInFahrenheit()
    {
        Open("Z9RXT");
        m_pSim->Write(1, 9, "1");
        Enter(HostState::Online);
        QCOMPARE(Slider(kInputZero)->minimum(), -1800);
        QCOMPARE(Slider(kInputZero)->maximum(), 1800);
        QCOMPARE(Slider(kInputSpan)->minimum(), -1800);
        QCOMPARE(Slider(kInputSpan)->maximum(), 1800);
        QCOMPARE(Label(kInputZeroValue), QStringLiteral("0.00°F"));
        Drag(Slider(kInputZero), {-1234});
        Drag(Slider(kInputSpan), {56});
        QCOMPARE(Label(kInputZeroValue), QStringLiteral("-12.34°F"));
        GuiTest::SaveShot(m_page.get(), "adjust-fahrenheit");
        Settle();
        QCOMPARE(m_pSim->Link().Numbers(0, 80), (std::vector<int>{-123400, 0, 5600}));
        FindCtrl<QPushButton>(m_page.get(), kResetInput)->click();
        QCOMPARE(Slider(kInputZero)->value(), 0);
        QCOMPARE(Slider(kInputSpan)->value(), 0);
        QCOMPARE(Label(kInputSpanValue), QStringLiteral("0.00°F"));
        Settle();
        QCOMPARE(m_pSim->Link().Numbers(0, 80), (std::vector<int>{0, 0, 0}));
    }

    void deviceValuesTakeTheSlidersOverTwoSecondsAfterTheLastMove()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        Drag(Slider(kOutputZero), {300});
        Settle();
        m_pSim->Write(1, 82, "5000");
        m_tick += CAdjustState::kIdleMs - 1;
        PollAndRefresh();
        QCOMPARE(Slider(kOutputZero)->value(), 300);
        m_tick += 1;
        PollAndRefresh();
        QCOMPARE(Slider(kOutputZero)->value(), 500);
        QCOMPARE(Label(kOutputZeroValue), QStringLiteral("0.500%"));
    }

    void theOtherChannelShowsAtTheNextPoll()
    {
        Open("Z9RXT");
        m_pSim->Write(2, 9, "1");
        m_pSim->Write(2, 80, "ZZ-5000 0");
        Enter(HostState::Online);
        FindCtrl<QRadioButton>(m_page.get(), kInputCh2)->click();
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
        m_page->UpdateFromAdjustInfo(CAdjustInfo{});
        QCOMPARE(Slider(kOutputSpan)->value(), 100000);
        QVERIFY(!Shown(kOutputSpanValue));
        QVERIFY(!Enabled(kOutputSpan));
    }
};

QTEST_MAIN(AdjustInputPageTest)
#include "adjust_input_page_test.moc"
