/*
 * Drives a CAOTestPage on a simulated conditioner and checks the loop test: switching the output
 * between normal and fixed, typing a value that is written at the next poll, and how out-of-range,
 * non-numeric and over-long input is handled. The page posts its work to the simulator's job
 * queue, so Click and PollAndRefresh call Settle before a test reads the link mode or the write
 * history. Enter brings the page to a host state and reaches the fixed state through the page's
 * own Fixed button. Field text is a percent with two decimals and reaches the device times 10000,
 * so 12.34 is written as 123400.
 */
#include "gui_test_support.h"
#include "maintenance/gui/ao_test_page.h"
#include "maintenance_test_support.h"
#include "model/par_type_v.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "views/ctrl_id.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// Tab index for Poll; its Parameters() are what the page is given.
constexpr int kLoopTestTab = 5;
// Item that LoopWrites filters the write history on.
constexpr int kLoopValueItem = 3;
constexpr int kNormal = 1064, kFixed = 1065, kValue = 1066, kSet = 1067, kUnit = 1068, kCh1 = 1075, kCh2 = 1076;

// What each host state shows, in the order of kHostStates.
struct StateCase {
    bool fixedEnabled;
    bool normalEnabled;
    bool valueShown;
};

// Indexed by static_cast<int>(HostState), so one row per state in kHostStates order; valueShown
// covers the field, the unit label, Set and both channel radios.
const StateCase kStates[] = {
    {false, false, false},
    {true, false, false},
    // The window disables the page while the editing box is checked.
    {false, false, false},
    {false, true, true},
    {false, false, false},
};

}  // namespace

class AOTestPageTest : public QObject {
    Q_OBJECT

private:
    void Open()
    {
        // This page is built on the simulator's job queue rather than on a worker.
        m_on.Open("Z9RXV", [](CPolledSim& sim) { return std::make_unique<CAOTestPage>(sim.Jobs()); });
    }

    // A poll; the page reads the device's parameter set while the notification is handled.
    void PollAndRefresh()
    {
        m_on.Get().UpdateFromParameters(m_on.Sim().Poll(kLoopTestTab).Parameters());
        // Settle lets the reads the page posted during the update finish before the next check.
        m_on.Sim().Settle();
    }

    void Enter(HostState state)
    {
        // Enabled in every state but NoDevice and Online, as the window disables the page while
        // editing is on.
        m_on.Get().setEnabled(state != HostState::NoDevice && state != HostState::Online);
        if (state == HostState::NoDevice) {
            m_on.Get().UpdateFromParameters(CParTypeV{});
            return;
        }
        // The user fixes the I/O with the page's own button, which shows the device's value.
        if (state != HostState::FixedIo)
            PrepareDevice(m_on.Sim(), state);
        PollAndRefresh();
        if (state == HostState::FixedIo)
            Fix();
    }

    void Fix()
    {
        // Fixed switches the link to mode 2 at once; the value field only appears after the
        // following poll.
        Click(kFixed);
        QCOMPARE(m_on.Sim().Link().Mode(), 2);
        PollAndRefresh();
        QVERIFY(Shown(kValue));
    }

    // Types the text into the value field and presses Set.
    void SetValue(const QString& text)
    {
        Value()->setText(text);
        Click(kSet);
    }

    std::vector<std::string> LoopWrites(int channel = 1)
    {
        // Channels count from one here, while SetInputSignal counts from zero.
        return WritesTo(m_on.Sim().History(), channel, kLoopValueItem);
    }

    QPushButton* Button(int id) const { return m_on.Ctrl<QPushButton>(id); }
    // A click whose exchange has reached the device, as the user sees it once the wait cursor is gone.
    void Click(int id)
    {
        m_on.Ctrl<QAbstractButton>(id)->click();
        m_on.Sim().Settle();
    }
    QLineEdit* Value() const { return m_on.Ctrl<QLineEdit>(kValue); }
    bool Enabled(int id) const { return m_on.Enabled(id); }
    bool Shown(int id) const { return m_on.Shown(id); }

    CPageOnSim<CAOTestPage> m_on;

private slots:
    void init() { GuiTest::UseLanguage(GuiTest::Lang::English); }
    void cleanup() { m_on.Close(); }

    void enableAndShowRulesInEachState_data() { AddHostStateRows(); }

    void enableAndShowRulesInEachState()
    {
        const HostState state = FetchHostState();
        const StateCase& c = kStates[static_cast<int>(state)];
        Open();
        Enter(state);
        QCOMPARE(Enabled(kFixed), c.fixedEnabled);
        QCOMPARE(Enabled(kNormal), c.normalEnabled);
        for (int id : {kValue, kUnit, kSet, kCh1, kCh2})
            QCOMPARE(Shown(id), c.valueShown);
        // The unit label reads % in every state, shown or not.
        QCOMPARE(m_on.Ctrl<QLabel>(kUnit)->text(), QStringLiteral("%"));
        m_on.Shot(std::string("loop-") + HostStateName(state));
    }

    void aValueGoesOutAtTheNextPollAndNormalReleases()
    {
        Open();
        Enter(HostState::Locked);
        // Channel 1's signal of 25 shows in the field as 25.00 after Fix.
        m_on.Sim().Link().SetInputSignal(0, 25);
        PollAndRefresh();
        Fix();
        QCOMPARE(Value()->text(), QStringLiteral("25.00"));
        m_on.Sim().ClearLog();
        // 12.345 is cut to two decimals and nothing goes out at Set; the poll then writes 123400
        // once, and a second poll does not repeat it.
        SetValue(QStringLiteral("12.345"));
        QCOMPARE(Value()->text(), QStringLiteral("12.34"));
        QVERIFY(LoopWrites().empty());
        PollAndRefresh();
        QCOMPARE(LoopWrites(), std::vector<std::string>{"123400"});
        PollAndRefresh();
        QCOMPARE(LoopWrites().size(), std::size_t{1});
        // Clicking the already selected channel 1 keeps the typed value.
        Click(kCh1);
        QCOMPARE(Value()->text(), QStringLiteral("12.34"));

        // Normal puts the link back to mode 0; after the poll the field hides and only Fixed is
        // offered.
        Click(kNormal);
        QCOMPARE(m_on.Sim().Link().Mode(), 0);
        PollAndRefresh();
        QVERIFY(!Shown(kValue));
        QVERIFY(Enabled(kFixed));
        QVERIFY(!Enabled(kNormal));
    }

    void enterInTheFieldRunsSet()
    {
        Open();
        Enter(HostState::FixedIo);
        m_on.Sim().ClearLog();
        Value()->clear();
        // A leading point is accepted: .5 becomes 0.50 and 5000 on the device.
        QTest::keyClicks(Value(), QStringLiteral(".5"));
        QTest::keyClick(Value(), Qt::Key_Return);
        QCOMPARE(Value()->text(), QStringLiteral("0.50"));
        PollAndRefresh();
        QCOMPARE(LoopWrites(), std::vector<std::string>{"5000"});
    }

    void theFieldTakesSixCharacters()
    {
        Open();
        Enter(HostState::FixedIo);
        Value()->clear();
        // The field holds at most six characters, so the last two keystrokes are dropped.
        QTest::keyClicks(Value(), QStringLiteral("12345678"));
        QCOMPARE(Value()->text(), QStringLiteral("123456"));
    }

    void anOutOfRangeValueIsReportedAndNotWritten()
    {
        Open();
        Enter(HostState::FixedIo);
        m_on.Sim().ClearLog();
        CMessageLog messages;
        // 105.01 is 1050100 in device units; the range check runs at the poll, not at Set, so the
        // text stays until then.
        SetValue(QStringLiteral("105.01"));
        QCOMPARE(Value()->text(), QStringLiteral("105.01"));
        PollAndRefresh();
        std::string expected;
        try {
            // The expected text comes from the same check, which names the range -5.00 to 105.00.
            CParTypeV().CheckLoopTestValue(1050100, 0);
        } catch (const CPrivateException& e) {
            expected = e.Message();
        }
        QVERIFY(expected.find("-5.00") != std::string::npos);
        QVERIFY(expected.find("105.00") != std::string::npos);
        const auto shown = messages.Take();
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown.front().first, expected);
        QVERIFY(shown.front().second == MessageIcon::Warning);
        QVERIFY(LoopWrites().empty());
        // After the warning the field shows the device value again, and the following poll shows
        // no second message.
        QCOMPARE(Value()->text(), QStringLiteral("0.00"));
        PollAndRefresh();
        QVERIFY(messages.Take().empty());
    }

    void theLargestFieldTextIsOutOfRangeNotAnOverflow()
    {
        Open();
        Enter(HostState::FixedIo);
        m_on.Sim().ClearLog();
        CMessageLog messages;
        // 999999 is 9999990000 in device units, past the 32-bit int limit of 2147483647; it must
        // still give one range message and no write.
        SetValue(QStringLiteral("999999"));
        PollAndRefresh();
        QCOMPARE(messages.Take().size(), std::size_t{1});
        QVERIFY(LoopWrites().empty());
    }

    void lettersPutTheDeviceValueBackWithAMessage()
    {
        Open();
        Enter(HostState::FixedIo);
        CMessageLog messages;
        // Unlike out-of-range numbers, letters are rejected at Set itself: the device value 0.00
        // comes back and the invalid-input message shows at once.
        SetValue(QStringLiteral("abc"));
        QCOMPARE(Value()->text(), QStringLiteral("0.00"));
        const auto shown = messages.Take();
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown.front().first, g_pResourceDatabase->GetMessageText("IDS_ERROR_INVALID_INPUT_VALUE"));
        QVERIFY(shown.front().second == MessageIcon::Warning);
    }

    void aTextWithoutANumberDoesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("two points") << QStringLiteral("1.2.3");
        QTest::newRow("trailing minus") << QStringLiteral("5-");
    }

    // Texts that hold no single number stay in the field with no message and no write, even at the
    // next poll.
    void aTextWithoutANumberDoesNothing()
    {
        QFETCH(QString, text);
        Open();
        Enter(HostState::FixedIo);
        // A first value of 40 is written and the log cleared, so any later write would show.
        SetValue(QStringLiteral("40"));
        PollAndRefresh();
        m_on.Sim().ClearLog();
        CMessageLog messages;
        SetValue(text);
        QCOMPARE(Value()->text(), text);
        PollAndRefresh();
        QVERIFY(messages.Take().empty());
        QVERIFY(LoopWrites().empty());
    }

    void normalBeforeTheNextPollDropsTheValue()
    {
        Open();
        Enter(HostState::FixedIo);
        m_on.Sim().ClearLog();
        // Normal before the poll drops the pending 30; fixing again and two more polls must still
        // write nothing.
        SetValue(QStringLiteral("30"));
        Click(kNormal);
        PollAndRefresh();
        Click(kFixed);
        PollAndRefresh();
        PollAndRefresh();
        QVERIFY(LoopWrites().empty());
    }

    // A screen reader checks the radio by its accessibility action, without a click.
    void theSecondChannelIsReadAndWrittenWhenSelected_data()
    {
        QTest::addColumn<bool>("byAccessibility");
        QTest::newRow("click") << false;
        QTest::newRow("accessibility") << true;
    }
    void theSecondChannelIsReadAndWrittenWhenSelected()
    {
        QFETCH(bool, byAccessibility);
        Open();
        // Channel 2's signal of 80 shows as 80.00 once its radio is selected, and the value typed
        // after that goes to channel 2 only.
        m_on.Sim().Link().SetInputSignal(1, 80);
        Enter(HostState::FixedIo);
        if (byAccessibility) {
            QVERIFY(GuiTest::DoAccessibleAction(m_on.Ctrl<QRadioButton>(kCh2), QAccessibleActionInterface::toggleAction()));
            // The accessible action does not go through Click, so Settle is called here.
            m_on.Sim().Settle();
        } else {
            Click(kCh2);
        }
        QCOMPARE(Value()->text(), QStringLiteral("80.00"));
        m_on.Sim().ClearLog();
        SetValue(QStringLiteral("70"));
        PollAndRefresh();
        QVERIFY(LoopWrites(1).empty());
        QCOMPARE(LoopWrites(2), std::vector<std::string>{"700000"});
    }

    void aWriteLockedDeviceOffersOnlyNormal()
    {
        Open();
        Enter(HostState::FixedIo);
        // A write lock that appears while fixed leaves only Normal usable and hides the field
        // after the next poll.
        m_on.Sim().Link().SetFaults({.writeLock = true});
        PollAndRefresh();
        QVERIFY(!Enabled(kFixed));
        QVERIFY(Enabled(kNormal));
        QVERIFY(!Shown(kValue));
    }
};

QTEST_MAIN(AOTestPageTest)
#include "ao_test_page_test.moc"
