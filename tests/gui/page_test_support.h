#pragma once

#include "gui_test_support.h"

#include "views/ctrl_id.h"

#include <QPushButton>
#include <QTest>

// Helpers of the monitor and table page tests.
namespace PageTest {

// One data row per language: the column "language" holds a GuiTest::Lang.
inline void AddLanguageRows()
{
    QTest::addColumn<int>("language");
    for (GuiTest::Lang language : GuiTest::Languages())
        QTest::newRow(GuiTest::LanguageSuffix(language)) << int(language);
}

// Clicks the enabled push button with the control id below root, as a user would.
inline void Click(QWidget* root, int id)
{
    auto* button = FindCtrl<QPushButton>(root, id);
    QVERIFY(button != nullptr);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace PageTest
