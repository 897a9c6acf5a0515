// The COM port dialog: the port list with the simulators, preselection, OK stores, Cancel does not.
#include "gui_test_support.h"

#include "platform/user_settings.h"
#include "views/com_setting_dialog.h"
#include "views/ctrl_id.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class ComSettingDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init() { GuiTest::UseLanguage(GuiTest::Lang::English); }

    void listsSimulatorsAndPreselectsTheStoredPort()
    {
        CMemoryUserSettings store;
        store.WriteProfileString("ComSettings", "COMPortName", "sim:Z9RXT-2");
        CComSettingDialog dialog(store);
        auto* combo = FindCtrl<QComboBox>(&dialog, 1057);
        QVERIFY(combo);
        QCOMPARE(combo->currentData().toString(), QStringLiteral("sim:Z9RXT-2"));
        for (const char* code : {"Z9RXV", "Z9RXT", "Z9RXR", "Z9RXM", "Z9RXS", "Z9RXV-2"})
            QVERIFY2(combo->findData(QStringLiteral("sim:") + QLatin1String(code)) >= 0, code);
    }

    void unknownStoredPortSelectsTheFirstEntry()
    {
        CMemoryUserSettings store;
        store.WriteProfileString("ComSettings", "COMPortName", "/dev/ttyGONE");
        CComSettingDialog dialog(store);
        QCOMPARE(FindCtrl<QComboBox>(&dialog, 1057)->currentIndex(), 0);
    }

    void okStoresBothValuesCancelStoresNothing()
    {
        CMemoryUserSettings store;
        {
            CComSettingDialog dialog(store);
            auto* combo = FindCtrl<QComboBox>(&dialog, 1057);
            combo->setCurrentIndex(combo->findData(QStringLiteral("sim:Z9RXR")));
            QTest::mouseClick(FindCtrl<QPushButton>(&dialog, 2), Qt::LeftButton);
        }
        QCOMPARE(store.GetProfileString("ComSettings", "COMPortName", "none"), std::string("none"));
        CComSettingDialog dialog(store);
        auto* combo = FindCtrl<QComboBox>(&dialog, 1057);
        combo->setCurrentIndex(combo->findData(QStringLiteral("sim:Z9RXR")));
        QTest::mouseClick(FindCtrl<QPushButton>(&dialog, 1), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(store.GetProfileString("ComSettings", "COMPortName", ""), std::string("sim:Z9RXR"));
        QCOMPARE(store.GetProfileString("ComSettings", "COMPortDisplayName", ""),
                 combo->currentText().toStdString());
    }

    void captionsInBothLanguages()
    {
        for (GuiTest::Lang language : GuiTest::Languages()) {
            GuiTest::UseLanguage(language);
            CMemoryUserSettings store;
            store.WriteProfileString("ComSettings", "COMPortName", "sim:Z9RXV");
            CComSettingDialog dialog(store);
            dialog.show();
            QVERIFY(!FindCtrl<QLabel>(&dialog, 1087)->text().isEmpty());
            if (language == GuiTest::Lang::Japanese)
                QVERIFY(dialog.windowTitle() != QStringLiteral("Communication Settings"));
            GuiTest::SaveShot(&dialog, "com-settings");
        }
    }
};

QTEST_MAIN(ComSettingDialogTest)
#include "com_setting_dialog_test.moc"
