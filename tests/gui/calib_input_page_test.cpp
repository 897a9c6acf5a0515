/*
 * Tests the calibration page against a polled device simulator held in m_on, which Open builds for
 * one model code and cleanup closes. Each test puts the simulator into a host state with Enter,
 * then clicks controls and feeds polls through PollAndRefresh. It checks what the page enables,
 * shows and captures, and what the simulated device received. Click settles the exchange with the
 * device before returning, but the page only learns the device's new state from a later
 * PollAndRefresh. Tests therefore alternate the two calls. The tables at the top give the control
 * ids of each direction, the expected look of each host state, and the cases of the Set check.
 */
#include "gui_test_support.h"
#include "maintenance/gui/calib_input_page.h"
#include "maintenance_test_support.h"
#include "text/number_text.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "views/ctrl_id.h"
#include "views/qt_text.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// Tab index passed to Poll, so that each poll returns the record whose m_calib part the page
// reads.
constexpr int kCalibTab = 3;
// Item numbers that WritesTo filters the simulator's write history by, one per direction.
constexpr int kInputItem = 98, kOutputItem = 99;

// The controls of one direction.
struct Ids {
    // The item the direction's writes go to; the tests find "R" (Set) and "D" (leaving) under it.
    int item;
    // Control ids on the page; ch1 and ch2 are the channel radio buttons that pick the channel to
    // calibrate.
    int start, capture0, capture100, set, cancel, value0, value100, ch1, ch2;
    // Bit in the device's channel status that is set while this direction is calibrating; InMode
    // tests it, and the Set-check record puts it in m_nStatus[0].
    int modeBit;
};
// Input and output differ in every id and in the mode bit (0x4 against 0x8), so InMode can tell
// which direction the device is running.
constexpr Ids kInput{kInputItem, 1018, 1019, 1020, 1021, 1022, 1088, 1089, 1075, 1076, 0x4};
constexpr Ids kOutput{kOutputItem, 1023, 1024, 1025, 1026, 1027, 1090, 1091, 1077, 1092, 0x8};

// What each host state shows, in the order of kHostStates.
struct StateCase {
    // Start and the first channel radio share this flag in the test.
    bool startEnabled;
    bool radiosShown;
};

// Indexed by static_cast<int>(HostState), so a new host state needs a row at the same position.
// Only one row enables Start, and only the first row hides the radios.
const StateCase kStates[] = {
    {false, false},
    {false, true},
    {true, true},
    // The window forces the editing box off while the I/O is fixed or writes are refused.
    {false, true},
    {false, true},
};

// A captured pair against low 0, high 20.000 and a minimum span of 1.000 (three decimals).
struct SetCheckCase {
    // Row name, used as part of the test row's name.
    const char* name;
    // 12 selects the angle check, which gives the _DEG message. Every other row uses 0.
    int modelType;
    // Raw captures in units of the third decimal: 200000 shows as 20.000 and 10000 as 1.000.
    int cap0;
    int cap100;
    const char* key;  // null: accepted
    const char* inserts[3];  // "#0", "#100": the captions of the capture buttons
};

// Worked limits for 0 %: 0 to 20.000 − 1.000 = 19.000, so -1 and 190001 fail and 190000 passes.
// For 100 %: 1.000 to 20.000, so 9999 and 200001 fail. The span row fails because 59999 − 50000 =
// 9999 is below 10000. The two angle rows keep cap0 far above the high limit and differ only in
// cap100 (9999 fails, 10000 passes).
const SetCheckCase kSetChecks[] = {
    {"zero-low", 0, -1, 200000, "IDS_MSG_OVER_RANGE", {"#0", "0.000", "19.000"}},
    {"zero-high", 0, 190001, 200000, "IDS_MSG_OVER_RANGE", {"#0", "0.000", "19.000"}},
    {"full-low", 0, 0, 9999, "IDS_MSG_OVER_RANGE", {"#100", "1.000", "20.000"}},
    {"full-high", 0, 0, 200001, "IDS_MSG_OVER_RANGE", {"#100", "1.000", "20.000"}},
    {"span", 0, 50000, 59999, "IDS_MSG_INVALID_0_100_VAL", {"#0", "#100", "1.000"}},
    {"bounds-low", 0, 0, 10000, nullptr, {}},
    {"bounds-high", 0, 190000, 200000, nullptr, {}},
    {"angle", 12, 3000000, 9999, "IDS_MSG_INVALID_0_100_DEG", {"#0", "#100", "1.000"}},
    {"angle-ok", 12, 3000000, 10000, nullptr, {}},
};

}  // namespace

class CalibInputPageTest : public QObject {
    Q_OBJECT

private:
    // The factory builds the page on the simulator's job queue; any earlier page is not reused,
    // since cleanup closes m_on after each test.
    void Open(const std::string& modelCode)
    {
        m_on.Open(modelCode, [](CPolledSim& sim) { return std::make_unique<CCalibInputPage>(sim.Jobs()); });
    }

    // A poll with the calibration tab selected; the page gets a copy of the record.
    void PollAndRefresh()
    {
        // Each call advances the simulated device by one poll; Capture and the leave tests count
        // on exactly how many polls they make.
        const CCalibInfo copy = m_on.Sim().Poll(kCalibTab).m_calib;
        m_on.Get().UpdateFromCalibInfo(copy);
    }

    // NoDevice does not touch the simulator; it disables the page and hands it an empty record.
    // The other states prepare the device, enable the page only when Online, and deliver one poll.
    void Enter(HostState state)
    {
        if (state == HostState::NoDevice) {
            m_on.Get().setEnabled(false);
            m_on.Get().UpdateFromCalibInfo(CCalibInfo{});
            return;
        }
        PrepareDevice(m_on.Sim(), state);
        m_on.Get().setEnabled(state == HostState::Online);
        PollAndRefresh();
    }

    QPushButton* Button(int id) const { return m_on.Ctrl<QPushButton>(id); }
    // A click whose exchange has reached the device, as the user sees it once the wait cursor is gone.
    void Click(int id)
    {
        m_on.Ctrl<QAbstractButton>(id)->click();
        // Without Settle, InMode and the history checks would look at the device before the
        // click's write had reached it.
        m_on.Sim().Settle();
    }
    QString Text(int id) const { return m_on.Ctrl<QLabel>(id)->text(); }
    bool Enabled(int id) const { return m_on.Enabled(id); }
    bool Shown(int id) const { return m_on.Shown(id); }
    // Reads the status from the simulated link, so it shows what the device did, not what the page
    // displays. Channel 0 is the first channel.
    bool InMode(const Ids& d, int channel = 0) { return (m_on.Sim().Link().Status(channel) & d.modeBit) != 0; }

    // The four controls that only work during a running calibration.
    void ExpectValueButtons(const Ids& d, bool enabled)
    {
        for (int id : {d.capture0, d.capture100, d.set, d.cancel})
            QCOMPARE(Enabled(id), enabled);
    }

    // Captures the present signal: the values stay disabled for one poll, then show the capture.
    void Capture(const Ids& d, int button, const QString& shown)
    {
        Click(button);
        ExpectValueButtons(d, false);
        PollAndRefresh();
        ExpectValueButtons(d, false);
        PollAndRefresh();
        ExpectValueButtons(d, true);
        // The label is chosen by the button pressed: value0 for the 0 % capture, value100
        // otherwise.
        QCOMPARE(Text(button == d.capture0 ? d.value0 : d.value100), shown);
    }

    // Start, 0 % at signal0, 100 % at signal100 (percent of the input range), Set.
    void Calibrate(const Ids& d, double signal0, double signal100, const QString& shown0, const QString& shown100,
                   const std::string& shotName = {})
    {
        // Start disables itself and the first channel radio at once, before any poll confirms the
        // mode.
        Click(d.start);
        QVERIFY(!Enabled(d.start));
        QVERIFY(!Enabled(d.ch1));
        PollAndRefresh();
        // One poll after Start, the device is in mode and the value buttons are live.
        QVERIFY(InMode(d));
        ExpectValueButtons(d, true);
        // Signals are percent of the input range: 10 % of 4–20 mA gives 4 + 0.10 × 16 = 5.60 mA.
        m_on.Sim().Link().SetInputSignal(0, signal0);
        Capture(d, d.capture0, shown0);
        m_on.Sim().Link().SetInputSignal(0, signal100);
        Capture(d, d.capture100, shown100);
        if (!shotName.empty())
            m_on.Shot(shotName);
        // Set leaves the mode and clears the values immediately. Start and the second radio come
        // back only after the next poll.
        Click(d.set);
        ExpectValueButtons(d, false);
        QCOMPARE(Text(d.value0), QString());
        QVERIFY(!InMode(d));
        PollAndRefresh();
        QVERIFY(Enabled(d.start));
        QVERIFY(Enabled(d.ch2));
    }

    // Owns the page and the simulator for one test; valid between Open and cleanup.
    CPageOnSim<CCalibInputPage> m_on;

private slots:
    // Data-driven tests switch language, so each test starts again from English.
    void init() { GuiTest::UseLanguage(GuiTest::Lang::English); }
    void cleanup() { m_on.Close(); }

    void enableAndShowRulesInEachState_data() { AddHostStateRows(); }

    // No calibration is running in any state, so the value buttons stay disabled and both value
    // labels stay empty whatever the host state.
    void enableAndShowRulesInEachState()
    {
        const HostState state = FetchHostState();
        const StateCase& c = kStates[static_cast<int>(state)];
        Open("Z9RXV");
        Enter(state);
        for (const Ids& d : {kInput, kOutput}) {
            QCOMPARE(Enabled(d.start), c.startEnabled);
            QCOMPARE(Enabled(d.ch1), c.startEnabled);
            QCOMPARE(Shown(d.ch1), c.radiosShown);
            QCOMPARE(Shown(d.ch2), c.radiosShown);
            ExpectValueButtons(d, false);
            QCOMPARE(Text(d.value0), QString());
            QCOMPARE(Text(d.value100), QString());
        }
        m_on.Shot(std::string("calib-") + HostStateName(state));
    }

    void inCalibrationEachLanguage_data()
    {
        QTest::addColumn<int>("language");
        for (GuiTest::Lang language : GuiTest::Languages())
            QTest::newRow(GuiTest::LanguageSuffix(language)) << static_cast<int>(language);
    }

    // The pictures of a running input and output calibration.
    void inCalibrationEachLanguage()
    {
        QFETCH(int, language);
        GuiTest::UseLanguage(static_cast<GuiTest::Lang>(language));
        Open("Z9RXV");
        Enter(HostState::Online);
        Click(kInput.start);
        PollAndRefresh();
        QCOMPARE(Text(kInput.value0), QStringLiteral("4.00mA"));
        QCOMPARE(Text(kInput.value100), QStringLiteral("20.00mA"));
        QVERIFY(!Enabled(kInput.ch1));
        QVERIFY(Enabled(kOutput.start));
        m_on.Shot("calib-input");
        Click(kInput.cancel);
        Click(kOutput.start);
        PollAndRefresh();
        PollAndRefresh();
        QCOMPARE(Text(kOutput.value0), QStringLiteral("4.000mA"));
        QCOMPARE(Text(kOutput.value100), QStringLiteral("20.000mA"));
        QVERIFY(Enabled(kInput.start));
        m_on.Shot("calib-output");
    }

    // Stored numbers use four decimals of mA: 5.60 mA becomes 56000 and 18.40 mA becomes 184000.
    // Index 1 at 12 keeps 4 and 20 mA (40000, 200000), showing that only channel 0 was changed.
    void aDcChannelCalibratedInAndOut()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        Calibrate(kInput, 10, 90, QStringLiteral("5.60mA"), QStringLiteral("18.40mA"));
        QCOMPARE(m_on.Sim().Link().Numbers(0, 12), (std::vector<int>{56000, 184000}));
        Calibrate(kOutput, 25, 75, QStringLiteral("8.000mA"), QStringLiteral("16.000mA"));
        QCOMPARE(m_on.Sim().Link().Numbers(0, 19), (std::vector<int>{80000, 160000}));
        QCOMPARE(m_on.Sim().Link().Numbers(1, 12), (std::vector<int>{40000, 200000}));
    }

    void aThermocoupleChannelInFahrenheitCalibratedInAndOut()
    {
        Open("Z9RXT");
        // Written before Enter so that the first poll already carries the Fahrenheit setting.
        m_on.Sim().Write(1, 9, "1");
        Enter(HostState::Online);
        Click(kInput.start);
        PollAndRefresh();
        // The device keeps °C: 0 and 1000 °C.
        QCOMPARE(Text(kInput.value0), QStringLiteral("32.0°F"));
        QCOMPARE(Text(kInput.value100), QStringLiteral("1832.0°F"));
        Click(kInput.cancel);
        PollAndRefresh();
        // 10 % of 0–1000 °C is 100 °C = 212.0 °F, and 60 % is 600 °C = 1112.0 °F. The device
        // stores °C in four decimals: 1000000 and 6000000.
        Calibrate(kInput, 10, 60, QStringLiteral("212.0°F"), QStringLiteral("1112.0°F"), "calib-fahrenheit");
        QCOMPARE(m_on.Sim().Link().Numbers(0, 12), (std::vector<int>{1000000, 6000000}));
        // 20 % and 80 % of 4–20 mA: 4 + 3.2 = 7.2 mA and 4 + 12.8 = 16.8 mA.
        Calibrate(kOutput, 20, 80, QStringLiteral("7.200mA"), QStringLiteral("16.800mA"));
        QCOMPARE(m_on.Sim().Link().Numbers(0, 19), (std::vector<int>{72000, 168000}));
    }

    void theSecondChannelIsCalibratedWhenSelected()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        // The second radio makes the next Start put channel 1 in mode, and leaves channel 0 out of
        // it.
        Click(kInput.ch2);
        Click(kInput.start);
        PollAndRefresh();
        QVERIFY(InMode(kInput, 1));
        QVERIFY(!InMode(kInput, 0));
        ExpectValueButtons(kInput, true);
        Click(kInput.cancel);
        // Cancel ends the mode without waiting for a poll.
        QVERIFY(!InMode(kInput, 1));
    }

    void eachSetCheckShowsItsMessageAndSendsNothing_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("output");
        QTest::addColumn<int>("row");
        for (GuiTest::Lang language : GuiTest::Languages())
            for (bool output : {false, true})
                for (int row = 0; row < static_cast<int>(std::size(kSetChecks)); ++row) {
                    // Angle rows apply to the input only, so they are skipped for the output.
                    if (output && kSetChecks[row].modelType == 12)
                        continue;
                    // Names follow "in-" or "out-", then the case name, then the language suffix,
                    // so each row name is unique.
                    const std::string name = std::string(output ? "out-" : "in-") + kSetChecks[row].name + "-" +
                                             GuiTest::LanguageSuffix(language);
                    QTest::newRow(name.c_str()) << static_cast<int>(language) << output << row;
                }
    }

    void eachSetCheckShowsItsMessageAndSendsNothing()
    {
        QFETCH(int, language);
        QFETCH(bool, output);
        QFETCH(int, row);
        const SetCheckCase& c = kSetChecks[row];
        GuiTest::UseLanguage(static_cast<GuiTest::Lang>(language));
        Open("Z9RXV");
        Enter(HostState::Online);
        const Ids& d = output ? kOutput : kInput;
        // A hand-built record stands for a device in mode with both captures done: two channels,
        // three decimals, high 20.000, minimum span 1.000, low left at its default.
        CCalibInfo record;
        record.m_nModelType = c.modelType;
        record.m_nInputChannels = record.m_nOutputChannels = 2;
        record.m_nStatus[0] = d.modeBit;
        record.m_bInputValid = record.m_bOutputValid = true;
        for (auto* decimals : {&record.m_nInputDecimals, &record.m_nOutputDecimals})
            (*decimals)[0] = 3;
        for (auto* high : {&record.m_nInputHigh, &record.m_nOutputHigh})
            (*high)[0] = 200000;
        for (auto* minSpan : {&record.m_nInputMinSpan, &record.m_nOutputMinSpan})
            (*minSpan)[0] = 10000;
        (output ? record.m_nOutput0 : record.m_nInput0)[0] = c.cap0;
        (output ? record.m_nOutput100 : record.m_nInput100)[0] = c.cap100;
        m_on.Get().UpdateFromCalibInfo(record);
        ExpectValueButtons(d, true);
        // Clearing the log first means only writes caused by Set are counted.
        m_on.Sim().ClearLog();
        // Created before the click, so it collects any message the Set check shows.
        CMessageLog messages;
        Click(d.set);
        const auto shown = messages.Take();
        if (c.key == nullptr) {
            QVERIFY(shown.empty());
            // An accepted pair shows nothing and sends exactly one "R" to the direction's item.
            QCOMPARE(WritesTo(m_on.Sim().History(), 1, d.item), std::vector<std::string>{"R"});
            return;
        }
        std::vector<std::string> texts;
        // "#0" and "#100" become the current captions of the capture buttons, because the message
        // names the button to press again.
        for (const std::string insert : c.inserts)
            texts.push_back(insert == "#0"     ? ToStdString(Button(d.capture0)->text())
                            : insert == "#100" ? ToStdString(Button(d.capture100)->text())
                                               : insert);
        const std::string expected =
            FormatInserts(g_pResourceDatabase->GetMessageText(c.key), {texts[0], texts[1], texts[2]});
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown.front().first, expected);
        // A refused pair sends nothing and keeps the calibration open, with the value buttons live
        // and the 0 % capture still shown.
        QVERIFY(m_on.Sim().History().empty());
        ExpectValueButtons(d, true);
        QCOMPARE(Text(d.value0), ToQString(FormatFixed(c.cap0, 3)));
    }

    // Model Z9RXS gives the input capture buttons their _S captions. The output keeps the general
    // caption, and an empty record puts the general caption back on the input.
    void theAngleInputNamesItsPositions()
    {
        Open("Z9RXS");
        Enter(HostState::Online);
        QCOMPARE(ToStdString(Button(kInput.capture0)->text()), g_pResourceDatabase->GetText("IDS_CALIB_INPUT0_S"));
        QCOMPARE(ToStdString(Button(kInput.capture100)->text()),
                 g_pResourceDatabase->GetText("IDS_CALIB_INPUT100_S"));
        QCOMPARE(ToStdString(Button(kOutput.capture0)->text()), g_pResourceDatabase->GetText("IDS_CALIB_INPUT0"));
        m_on.Get().UpdateFromCalibInfo(CCalibInfo{});
        QCOMPARE(ToStdString(Button(kInput.capture0)->text()), g_pResourceDatabase->GetText("IDS_CALIB_INPUT0"));
    }

    // With writes refused, the device never enters the mode. Start and the radio stay disabled
    // after the poll instead of coming back.
    void aStartTheDeviceIgnoresKeepsStartDisabled()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        m_on.Sim().Link().SetFaults({.writeLock = true});  // "M" is refused
        Click(kInput.start);
        PollAndRefresh();
        QVERIFY(!InMode(kInput));
        QVERIFY(!Enabled(kInput.start));
        QVERIFY(!Enabled(kInput.ch1));
        ExpectValueButtons(kInput, false);
    }

    // Each direction is left in both ways: by hiding the page and by disabling it.
    void leavingThePageCancelsARunningCalibration_data()
    {
        QTest::addColumn<bool>("output");
        QTest::addColumn<bool>("disable");
        QTest::newRow("input-hidden") << false << false;
        QTest::newRow("output-hidden") << true << false;
        QTest::newRow("input-disabled") << false << true;
        QTest::newRow("output-disabled") << true << true;
    }

    // Three polls while visible must not cancel. Leaving then sends exactly one "D" to the running
    // direction and nothing to the other.
    void leavingThePageCancelsARunningCalibration()
    {
        QFETCH(bool, output);
        QFETCH(bool, disable);
        Open("Z9RXV");
        Enter(HostState::Online);
        const Ids& d = output ? kOutput : kInput;
        Click(d.start);
        for (int poll = 0; poll < 3; ++poll)
            PollAndRefresh();
        QVERIFY(InMode(d));  // refreshes while the page stays in view cancel nothing
        m_on.Sim().ClearLog();
        if (disable)
            m_on.Get().setEnabled(false);
        else
            m_on.Get().hide();
        m_on.Sim().Settle();
        QVERIFY(!InMode(d));
        QCOMPARE(WritesTo(m_on.Sim().History(), 1, d.item), std::vector<std::string>{"D"});
        const Ids& other = output ? kInput : kOutput;
        QVERIFY(WritesTo(m_on.Sim().History(), 1, other.item).empty());
    }

    void leavingRightAfterStartCancelsToo()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        Click(kInput.start);
        // Click has already settled, so the device is in mode although no poll has reached the
        // page.
        QVERIFY(InMode(kInput));
        m_on.Get().hide();  // before any poll has shown the mode
        m_on.Sim().Settle();
        QVERIFY(!InMode(kInput));
    }

    // With no calibration running, neither hiding nor disabling sends anything.
    void leavingWithoutACalibrationSendsNothing()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        m_on.Sim().ClearLog();
        m_on.Get().hide();
        m_on.Sim().Settle();
        m_on.Get().show();
        m_on.Get().setEnabled(false);
        m_on.Sim().Settle();
        QVERIFY(m_on.Sim().History().empty());
    }

    void aFailedCancelIsNotShownAndIsTriedAgainOnTheNextLeave()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        Click(kInput.start);
        PollAndRefresh();
        CMessageLog messages;
        // A silent fault makes the cancel fail without a message. The device stays in mode, and
        // the next leave after showing and polling cancels it.
        m_on.Sim().Link().SetFaults({.silent = true});
        m_on.Get().hide();
        m_on.Sim().Settle();
        QVERIFY(messages.Take().empty());
        m_on.Sim().Link().SetFaults({});
        QVERIFY(InMode(kInput));
        m_on.Get().show();
        PollAndRefresh();
        m_on.Get().hide();
        m_on.Sim().Settle();
        QVERIFY(!InMode(kInput));
        QVERIFY(messages.Take().empty());
    }

    void theCancelNeedsAnOpenPort()
    {
        Open("Z9RXV");
        Enter(HostState::Online);
        Click(kOutput.start);
        PollAndRefresh();
        // With the port closed, leaving neither sends the cancel nor shows an error.
        m_on.Sim().Comm().Close();
        m_on.Sim().ClearLog();
        CMessageLog messages;
        m_on.Get().hide();
        m_on.Sim().Settle();
        QVERIFY(m_on.Sim().History().empty());
        QVERIFY(messages.Take().empty());
    }
};

// Qt's main runs every private slot in declaration order, with init and cleanup around each one.
QTEST_MAIN(CalibInputPageTest)
#include "calib_input_page_test.moc"
