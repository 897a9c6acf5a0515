// The COM port dialog: the port list with the simulators, the stored port kept, adapters coming
// and going, preselection, OK stores, Cancel does not.
#include "gui_test_support.h"

#include "platform/user_settings.h"
#include "scoped_environment_variable.h"
#ifndef _WIN32
#include "sim/pty_server.h"
#include "sim/sim_link.h"
#endif
#include "text/resource_database.h"
#include "text/text_format.h"
#include "device/network_port_name.h"
#include "device/network_ports_store.h"
#include "views/com_setting_dialog.h"
#include "views/network_port_dialog.h"
#include "views/ctrl_id.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

// Tests the COM port dialog on CMemoryUserSettings stores, so nothing touches the real user
// profile. 1057 is the port list, 1 is OK, 2 is Cancel and 1095 adds a network port.
class ComSettingDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Tests that loop over languages set their own; the rest start from English.
    void init() { GuiTest::UseLanguage(GuiTest::Lang::English); }

    void listsSimulatorsAndPreselectsTheStoredPort()
    {
        CMemoryUserSettings store;
        store.WriteProfileString("ComSettings", "COMPortName", "sim:Z9RXT-2");
        CComSettingDialog dialog(store);
        auto* combo = FindCtrl<QComboBox>(&dialog, 1057);
        QVERIFY(combo);
        // The preselection matches on item data, the port string, not on the shown text.
        QCOMPARE(combo->currentData().toString(), QStringLiteral("sim:Z9RXT-2"));
        // Each simulator is listed under "sim:" plus its model code.
        for (const char* code : {"Z9RXV", "Z9RXT", "Z9RXR", "Z9RXM", "Z9RXS", "Z9RXV-2"})
            QVERIFY2(combo->findData(QStringLiteral("sim:") + QLatin1String(code)) >= 0, code);
    }

    // A port stored elsewhere (the CLI, a link, a terminal) that no system source lists comes
    // first, marked, and is preselected: OK without a change keeps it.
    void aStoredPortTheSystemDoesNotListIsKeptFirstAndOkKeepsIt()
    {
        const struct {
            const char* port;
            const char* shown;
        } cases[] = {{"/dev/ttyGONE", ""}, {"/tmp/z9-bench-link", "Bench link"}, {"/dev/pts/97", "/dev/pts/97"}};
        for (GuiTest::Lang language : GuiTest::Languages()) {
            GuiTest::UseLanguage(language);
            for (const auto& stored : cases) {
                CMemoryUserSettings store;
                store.WriteProfileString("ComSettings", "COMPortName", stored.port);
                store.WriteProfileString("ComSettings", "COMPortDisplayName", stored.shown);
                CComSettingDialog dialog(store);
                auto* combo = FindCtrl<QComboBox>(&dialog, 1057);
                // The unlisted stored port is row 0 and selected.
                QCOMPARE(combo->currentIndex(), 0);
                QCOMPARE(combo->itemData(0).toString(), QString::fromUtf8(stored.port));
                const std::string shown = *stored.shown != '\0' ? stored.shown : stored.port;
                // Row 0's text is the stored-port message with the display name inserted.
                QCOMPARE(combo->itemText(0).toStdString(),
                         FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_COM_STORED_PORT"), {shown}));
                dialog.show();
                GuiTest::SaveShot(&dialog, "com-settings-stored");
                // OK without a change writes the same port back. It also writes the fallback
                // display name when none was stored.
                QTest::mouseClick(FindCtrl<QPushButton>(&dialog, 1), Qt::LeftButton);
                QCOMPARE(store.GetProfileString("ComSettings", "COMPortName", ""), std::string(stored.port));
                QCOMPARE(store.GetProfileString("ComSettings", "COMPortDisplayName", ""), shown);
            }
        }
    }

#ifndef _WIN32
    // Adapters plugged in and pulled while the dialog is open reach its list; the choice stays.
    // (Their stable links are Linux's; Windows keeps its COM names.)
    void theListFollowsAdaptersComingAndGoing()
    {
        for (GuiTest::Lang language : GuiTest::Languages()) {
            GuiTest::UseLanguage(language);
            QTemporaryDir folder;
            // Points the dialog's search for stable device links at a temporary folder for this
            // scope.
            const CScopedEnvironmentVariable byId("Z9_SERIAL_BY_ID", folder.path().toStdString());
            CMemoryUserSettings store;
            // A stored port that no source lists, so row 0 can be checked while adapters come and
            // go.
            store.WriteProfileString("ComSettings", "COMPortName", "/dev/z9-stored-elsewhere");
            CComSettingDialog dialog(store);
            dialog.show();
            auto* combo = FindCtrl<QComboBox>(&dialog, 1057);
            // A chosen simulator, to check that the list changing does not move the choice.
            combo->setCurrentIndex(combo->findData(QStringLiteral("sim:Z9RXR")));
            const QString link = folder.filePath(QStringLiteral("usb-Z9_Bench_Adapter_0042-if00"));
            {
                // The pseudo-terminal server gives the link a real device node to point at.
                z9sim::Link device{z9sim::SimOptions{}};
                z9sim::PtyServer server(device);
                std::filesystem::create_symlink(server.SlavePath(), link.toStdString());
                // The list picks up new links on its own, so the check waits for them, for up to
                // 10 seconds.
                QTRY_VERIFY_WITH_TIMEOUT(combo->findData(link) >= 0, 10000);
                const QString node = QString::fromStdString(std::filesystem::path(server.SlavePath()).filename().string());
                // The caption comes from the link name with the prefix and suffix dropped and
                // underscores turned into spaces, followed by the node name in parentheses.
                QCOMPARE(combo->itemText(combo->findData(link)), QStringLiteral("Z9 Bench Adapter 0042 (%1)").arg(node));
                QCOMPARE(combo->currentData().toString(), QStringLiteral("sim:Z9RXR"));
                QCOMPARE(combo->itemData(0).toString(), QStringLiteral("/dev/z9-stored-elsewhere"));
                // The adapter is selected before its link is removed, to see where the selection
                // goes once it vanishes.
                combo->setCurrentIndex(combo->findData(link));
                GuiTest::SaveShot(&dialog, "com-settings-adapter");
                std::filesystem::remove(link.toStdString());
            }
            QTRY_VERIFY_WITH_TIMEOUT(combo->findData(link) < 0, 10000);
            QCOMPARE(combo->itemData(0).toString(), QStringLiteral("/dev/z9-stored-elsewhere"));
            // When the selected adapter disappears, the selection falls back to row 0, the stored
            // port.
            QCOMPARE(combo->currentIndex(), 0);
        }
    }
#endif

    void okStoresBothValuesCancelStoresNothing()
    {
        CMemoryUserSettings store;
        {
            CComSettingDialog dialog(store);
            auto* combo = FindCtrl<QComboBox>(&dialog, 1057);
            combo->setCurrentIndex(combo->findData(QStringLiteral("sim:Z9RXR")));
            // Cancel on a dialog that goes out of scope must leave the store untouched, so the
            // default "none" comes back.
            QTest::mouseClick(FindCtrl<QPushButton>(&dialog, 2), Qt::LeftButton);
        }
        QCOMPARE(store.GetProfileString("ComSettings", "COMPortName", "none"), std::string("none"));
        CComSettingDialog dialog(store);
        auto* combo = FindCtrl<QComboBox>(&dialog, 1057);
        combo->setCurrentIndex(combo->findData(QStringLiteral("sim:Z9RXR")));
        QTest::mouseClick(FindCtrl<QPushButton>(&dialog, 1), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // OK stores the chosen port, and its shown text as the display name.
        QCOMPARE(store.GetProfileString("ComSettings", "COMPortName", ""), std::string("sim:Z9RXR"));
        QCOMPARE(store.GetProfileString("ComSettings", "COMPortDisplayName", ""),
                 combo->currentText().toStdString());
    }

    // "Add network port..." asks for host, TCP port and protocol; the port is listed and chosen,
    // OK stores it as the port and among the network ports, and the next opening lists it.
    void anAddedNetworkPortIsChosenStoredAndListedAgain()
    {
        for (GuiTest::Lang language : GuiTest::Languages()) {
            GuiTest::UseLanguage(language);
            CMemoryUserSettings store;
            store.WriteProfileString("ComSettings", "COMPortName", "sim:Z9RXV");
            const QString port = QStringLiteral("socket://cabinet-7:4001");
            {
                CComSettingDialog dialog(store);
                // Clicking button 1095 opens a modal dialog and blocks. The timer runs every 10 ms
                // inside that modal loop, and the lambda fills in the dialog and presses its OK.
                QTimer fill;
                connect(&fill, &QTimer::timeout, this, [&] {
                    auto* added = qobject_cast<CNetworkPortDialog*>(QApplication::activeModalWidget());
                    // Other modal widgets, or none yet, are left alone until the network dialog is
                    // active.
                    if (added == nullptr)
                        return;
                    // Stopped first so the dialog is filled only once.
                    fill.stop();
                    auto* ok = FindCtrl<QPushButton>(added, 1);
                    QVERIFY(!ok->isEnabled());  // no host yet
                    QTest::keyClicks(FindCtrl<QLineEdit>(added, CNetworkPortDialog::IDC_HOST), QStringLiteral("cabinet-7"));
                    FindCtrl<QSpinBox>(added, CNetworkPortDialog::IDC_TCP_PORT)->setValue(4001);
                    auto* protocol = FindCtrl<QComboBox>(added, CNetworkPortDialog::IDC_PROTOCOL);
                    protocol->setCurrentIndex(protocol->findData(int(NetworkProtocol::Raw)));
                    GuiTest::SaveShot(added, "add-network-port");
                    QTest::mouseClick(ok, Qt::LeftButton);
                });
                fill.start(10);
                QTest::mouseClick(FindCtrl<QPushButton>(&dialog, 1095), Qt::LeftButton);
                auto* combo = FindCtrl<QComboBox>(&dialog, 1057);
                // The new port is listed and chosen as soon as the network dialog closes.
                QCOMPARE(combo->currentData().toString(), port);
                QTest::mouseClick(FindCtrl<QPushButton>(&dialog, 1), Qt::LeftButton);
            }
            QCOMPARE(store.GetProfileString("ComSettings", "COMPortName", ""), port.toStdString());
            // OK also adds the port to the stored network ports, and it is the only entry there.
            QCOMPARE(StoredNetworkPorts(store), std::vector<std::string>{port.toStdString()});
            // The stored port is reset, so the reopened dialog can only list the network port from
            // the network-ports store.
            store.WriteProfileString("ComSettings", "COMPortName", "sim:Z9RXV");
            CComSettingDialog again(store);
            auto* combo = FindCtrl<QComboBox>(&again, 1057);
            QVERIFY(combo->findData(port) >= 0);
            // Listing the network port does not change the preselection, which stays on the stored
            // port.
            QCOMPARE(combo->currentData().toString(), QStringLiteral("sim:Z9RXV"));
        }
    }

    void captionsInBothLanguages()
    {
        for (GuiTest::Lang language : GuiTest::Languages()) {
            GuiTest::UseLanguage(language);
            CMemoryUserSettings store;
            store.WriteProfileString("ComSettings", "COMPortName", "sim:Z9RXV");
            CComSettingDialog dialog(store);
            dialog.show();
            // 1087 must show a caption in every language.
            QVERIFY(!FindCtrl<QLabel>(&dialog, 1087)->text().isEmpty());
            if (language == GuiTest::Lang::Japanese)
                QVERIFY(dialog.windowTitle() != QStringLiteral("Communication Settings"));
            GuiTest::SaveShot(&dialog, "com-settings");
        }
    }
};

QTEST_MAIN(ComSettingDialogTest)
#include "com_setting_dialog_test.moc"
