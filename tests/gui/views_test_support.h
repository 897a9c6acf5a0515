#pragma once

// Shared pieces of the parameter-view tests: sets of each model, an active window to give
// editors the focus, and reading a list's cells as the user sees them.

#include "gui_test_support.h"
#include "sim_device.h"

#include "model/device_type.h"
#include "model/par_base.h"
#include "views/edit_combo_box.h"
#include "views/edit_text.h"
#include "views/ctrl_id.h"
#include "views/device_jobs.h"
#include "views/device_summary_page.h"
#include "views/input_setting_page.h"
#include "views/parameter_list_ctrl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace ViewsTest {

// Data rows "en" and "ja" for a test that runs in both languages.
inline void AddLanguageRows()
{
    QTest::addColumn<int>("language");
    for (GuiTest::Lang language : GuiTest::Languages())
        QTest::newRow(GuiTest::LanguageSuffix(language)) << static_cast<int>(language);
}

// Loads the language of the current data row.
inline void UseLanguageOfRow()
{
    QFETCH(int, language);
    GuiTest::UseLanguage(static_cast<GuiTest::Lang>(language));
}

inline const std::vector<int>& ModelIds()
{
    static const std::vector<int> ids{DEVICE_TYPE_V, DEVICE_TYPE_T, DEVICE_TYPE_R, DEVICE_TYPE_M, DEVICE_TYPE_S};
    return ids;
}

inline std::unique_ptr<CParBase> NewSet(int deviceTypeId)
{
    CDeviceType registry;
    return registry.PrototypeForId(deviceTypeId)->Clone();
}

// Shows the window and makes it the active one, so that focus changes take effect. (The
// offscreen platform also activates popups and leaves a closed one active, so after a
// drop-down tests look at the window's focus child rather than the application's focus.)
inline bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

inline int RowOfItem(const CParameterListCtrl& list, int id)
{
    for (int row = 0; row < list.rowCount(); ++row)
        if (list.ItemIdOfRow(row) == id)
            return row;
    return -1;
}

inline QString CellText(const QTableWidget& list, int row, int column)
{
    const QTableWidgetItem* cell = list.item(row, column);
    return cell != nullptr ? cell->text() : QString();
}

// The colour painted at the right end of a cell (its text starts at the left).
inline QColor PaintedBackground(QTableWidget& list, int row, int column)
{
    const QRect cell = list.visualRect(list.model()->index(row, column));
    const QImage image = list.viewport()->grab().toImage();
    return image.pixelColor(QPoint(cell.right() - 3, cell.center().y()) * image.devicePixelRatio());
}

// No selected or current row, so cells show their own colours.
inline void Unselect(QTableWidget& list)
{
    list.clearSelection();
    list.setCurrentIndex(QModelIndex());
    QCoreApplication::processEvents();
}

inline QPoint CellCentre(const QTableWidget& list, int row, int column)
{
    return list.visualRect(list.model()->index(row, column)).center();
}

// The value cell of row where an editor lies over it, in the editor's parent's coordinates.
inline QRect EditorCell(const QTableWidget& list, const QWidget& editor, int row)
{
    return list.visualRect(list.model()->index(row, 2)).translated(list.viewport()->mapTo(editor.parentWidget(), QPoint()));
}

inline void ClickCell(QTableWidget& list, int row, int column)
{
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(list, row, column));
}

inline void SelectRow(QTableWidget& list, int row)
{
    list.setFocus();
    list.setCurrentCell(row, 2);
}

// Types text as a user would: the first character on the list opens the editor, the rest
// goes to whatever has the focus then.
inline void Type(QWidget& list, const QString& text)
{
    QTest::keyClicks(&list, text.left(1));
    if (text.size() > 1)
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
}

inline CEditText& TextEditor(CParameterListCtrl& list)
{
    return *list.EditObject().TextEditor();
}

inline CEditComboBox& ChoiceEditor(CParameterListCtrl& list)
{
    return *list.EditObject().ChoiceEditor();
}

// The first row of an item of the given kind in the list's set (-1 when none).
inline int FirstRowOfKind(const CParameterListCtrl& list, int kind)
{
    for (int row = 0; row < list.rowCount(); ++row) {
        const int id = list.ItemIdOfRow(row);
        if (id < PAR_FIRST_HEADING_ID && list.ParameterSet()->GetEditKind(id) == kind)
            return row;
    }
    return -1;
}

// A file-side page over a fresh set of one model, at its natural size.
struct FileSide {
    explicit FileSide(int model = DEVICE_TYPE_V, int group = PAR_GROUP_CHANNEL1) : set(NewSet(model))
    {
        page.resize(page.sizeHint());
        page.ShowGroup(set.get(), group);
        list = FindCtrl<CParameterListCtrl>(&page, CInputSettingPage::ListId);
    }

    std::unique_ptr<CParBase> set;
    CInputSettingPage page;
    CParameterListCtrl* list = nullptr;
};

// A device-side page showing one group of a set read from a simulated Z9RXV through the
// list's device link; unlocked except for the device information.
struct DeviceSide {
    explicit DeviceSide(int group) : device("Z9RXV"), set(NewSet(DEVICE_TYPE_V))
    {
        set->SetDeviceBound(true);
        set->ReadFromDevice(device.Comm(), group);
        list = FindCtrl<CParameterListCtrl>(&page, CDeviceSummaryPage::ListId);
        list->SetParameterSet(set.get());
        list->SetGroup(group);
        list->SetDeviceLink(&jobs);
        list->SetLocked(group == PAR_GROUP_DEVICE_INFO);
        list->Refresh();
        page.resize(page.sizeHint());
    }

    // Runs the event loop until the list's writes have reached the device.
    void Settle()
    {
        while (jobs.Pending() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    CSimDevice device;
    CDeviceJobs jobs{device.Comm()};
    std::unique_ptr<CParBase> set;
    CDeviceSummaryPage page;
    CParameterListCtrl* list = nullptr;
};

// Clicks the value cell of row and checks that the drop-down opened there, with its list down.
inline CEditComboBox& ClickDropDown(CParameterListCtrl& list, int row)
{
    ClickCell(list, row, 2);
    CEditComboBox& combo = ChoiceEditor(list);
    if (!combo.isVisible() || !combo.view()->isVisible())
        qFatal("the drop-down did not open on row %d", row);
    return combo;
}

}  // namespace ViewsTest
