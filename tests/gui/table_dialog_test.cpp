// The linearisation table dialog: files in and out, and the parameter set's table command.
#include "page_test_support.h"

#include "model/device_type.h"
#include "monitor/gui/graph.h"
#include "monitor/gui/picture_cache.h"
#include "table/gui/table_dialog_hook.h"
#include "table/gui/table_file_dialog.h"
#include "text/resource_database.h"
#include "views/ctrl_id.h"
#include "views/file_prompt.h"
#include "views/message_box.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kTableSize1 = 20001;
// Point k's X sits at kFirstPoint1 + 2k and its Y right after it. For example, the third point's X
// is at 20006.
constexpr int kFirstPoint1 = 20002;  // X, then Y, of every point of channel 1

// Three points after a comment line and a blank line, with uneven spacing the reader must skip.
// The dialog holds each coordinate times 10000, so 50.5 and 20.25 become 505000 and 202500. -5 and
// 105 are accepted here, while 105.01 in a rejection row is not.
const char* const kThreePoints = "// made by hand\n\n{\n-5,-5\n  50.5, 20.25\n105,105\n}\n";

// QVERIFY inside this helper returns only from the helper, so the test goes on but is already
// recorded as failed.
void WriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The prompts answer with this path.
void AnswerPrompts(const QString& path)
{
    // The first argument is ignored and true is returned, so open and save prompts alike accept
    // the path.
    SetFilePromptHook([path](bool, const std::string&, const std::string&, const std::string&, std::string& chosen) {
        chosen = path.toStdString();
        return true;
    });
}

// Runs the set's table command for channel 1; the dialog, once shown, gets the action.
void RunTableCommand(CParBase& set, const std::function<void(CTableFileDialog&)>& action)
{
    // acted shows that the dialog was found. If the command never shows it, the action never runs
    // and the final check fails.
    bool acted = false;
    std::function<void()> poll;
    // The command shows the dialog modally and blocks until it closes, so the work is queued on a
    // timer beforehand. Each try that finds no modal table dialog yet retries 10 ms later.
    poll = [&] {
        auto* dialog = qobject_cast<CTableFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            QTimer::singleShot(10, poll);
            return;
        }
        acted = true;
        action(*dialog);
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);  // a failed check must not leave the dialog waiting
    };
    QTimer::singleShot(0, poll);
    // Blocks here while the dialog's own event loop runs the queued poll.
    set.RunGroupCommand(nullptr, PAR_GROUP_TABLE1, 0);
    QVERIFY(acted);
}

// Points of a table that bends away from the straight line through (0, 0) and (100, 100).
const char* const kBentTable = "{\n10.34, 8.12\n25.5, 30.0\n50.0, 55.0\n75.0, 80.25\n}\n";

// The dialog as its screen holds it: a grab of the widget would repaint it first and so hide
// a repaint that never came.
QImage Shown(QWidget& dialog)
{
    return dialog.screen()->grabWindow(dialog.winId()).toImage();
}

// Whether the curve's colour is painted within a pixel of the graph's point (x, y), in percent,
// located through the graph's own layout and scale.
bool CurvePaintedAt(const QImage& shown, const CGraph& graph, double x, double y)
{
    // The frame is rebuilt from the graph's current size and font so that the plot rectangle
    // matches the one painted.
    const CGraphModel& model = graph.Model();
    const GraphFrame frame = model.Layout(graph.width(), graph.height(), MeasureWith(QFontMetrics(graph.font())));
    const GraphRange& range = model.ViewRange();
    const CPixelAxis X(range.xMin, range.xMax, frame.plot.left, frame.plot.right);
    // Y maps yMin to the plot's bottom and yMax to its top, because pixel rows grow downward.
    const CPixelAxis Y(range.yMin, range.yMax, frame.plot.bottom, frame.plot.top);
    // The point is in graph coordinates, but the grab covers the whole window, so it is mapped
    // into the window.
    const QPoint centre = graph.mapTo(graph.window(), QPoint(X(x), Y(y)));
    // A 3 by 3 neighbourhood allows for the line falling a pixel off the rounded centre. The
    // colour must still match exactly.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (shown.pixelColor(centre + QPoint(dx, dy)) == graph.m_curveColour)
                return true;
    return false;
}

std::unique_ptr<CParBase> DcInputSetWithTable()
{
    CDeviceType registry;
    // A clone of the prototype, so each test changes its own copy.
    std::unique_ptr<CParBase> set = registry.PrototypeForId(DEVICE_TYPE_V)->Clone();
    set->SetValue(20000, 1, false);  // linearisation on
    return set;
}

std::vector<int> TableOf(const CParBase& set)
{
    std::vector<int> cells;
    // Covers 1 + 2 * 111 = 223 cells, from 20001 to 20223: the count and every coordinate slot,
    // used or not.
    for (int id = kTableSize1; id < kFirstPoint1 + 2 * 111; ++id)
        cells.push_back(set.GetValue(id));
    return cells;
}

}  // namespace

class TableDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function.
    void init() { InstallTableDialogHook(); }
    void cleanup()
    {
        // Hooks whose lambdas capture a test's locals by reference must not outlive that test.
        SetFilePromptHook({});
        SetMessageBoxHook({});
    }

    void opensATableFileAndShowsItsPoints_data() { PageTest::AddLanguageRows(); }
    void opensATableFileAndShowsItsPoints()
    {
        QFETCH(int, language);
        GuiTest::UseLanguage(GuiTest::Lang(language));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("table.txt"));
        WriteFile(path, kThreePoints);
        CTableFileDialog dialog;
        // The initial points span the same -5 to 105 range in scaled units, and the file's three
        // points must replace them.
        dialog.SetPoints({-50000, 1050000}, {-50000, 1050000});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        AnswerPrompts(path);
        PageTest::Click(&dialog, CTableFileDialog::kOpenId);
        QCOMPARE(dialog.Table().X, (std::vector<double>{-50000, 505000, 1050000}));
        QCOMPARE(dialog.Table().Y, (std::vector<double>{-50000, 202500, 1050000}));
        auto* points = FindCtrl<QTableWidget>(&dialog, CTableFileDialog::kPointListId);
        QCOMPARE(points->rowCount(), 3);
        // The list shows two decimals, so 50.5 reads back as 50.50.
        QCOMPARE(points->item(1, 0)->text(), QStringLiteral("50.50"));
        QCOMPARE(points->item(1, 1)->text(), QStringLiteral("20.25"));
        // Header and title are compared with the resource texts of the loaded language, so each
        // language row checks the same ids.
        QCOMPARE(points->horizontalHeaderItem(0)->text().toStdString(), g_pResourceDatabase->GetGuiText(141, 1104));
        // One bucket per point.
        QCOMPARE(dialog.Graph().Model().Buckets().size(), std::size_t(3));
        QCOMPARE(dialog.windowTitle().toStdString(), g_pResourceDatabase->GetGuiText(141, 0));
        GuiTest::SaveShot(&dialog, "table-dialog");
    }

    void curveAlwaysDrawsThePointsListed_data() { PageTest::AddLanguageRows(); }
    void curveAlwaysDrawsThePointsListed()
    {
        QFETCH(int, language);
        GuiTest::UseLanguage(GuiTest::Lang(language));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bent.txt"));
        WriteFile(path, kBentTable);
        CTableFileDialog dialog;
        // Two points from 0 to 100 percent in scaled units draw the straight diagonal that is
        // checked first.
        dialog.SetPoints({0, 1000000}, {0, 1000000});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const CGraph& graph = dialog.Graph();
        const std::pair<double, double> straight[] = {{0, 0}, {50, 50}, {75, 75}, {100, 100}};
        // QTRY_VERIFY2 retries until the screen shows the curve, since painting follows the show
        // asynchronously.
        for (const auto& [x, y] : straight)
            QTRY_VERIFY2(CurvePaintedAt(Shown(dialog), graph, x, y), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));

        AnswerPrompts(path);
        PageTest::Click(&dialog, CTableFileDialog::kOpenId);
        QCOMPARE(FindCtrl<QTableWidget>(&dialog, CTableFileDialog::kPointListId)->rowCount(), 4);
        const std::pair<double, double> bent[] = {{10.34, 8.12}, {25.5, 30.0}, {50.0, 55.0}, {75.0, 80.25}};
        for (const auto& [x, y] : bent)
            QTRY_VERIFY2(CurvePaintedAt(Shown(dialog), graph, x, y), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        // The old straight line is gone where the new curve runs elsewhere.
        for (const auto& [x, y] : {std::pair{50.0, 50.0}, std::pair{75.0, 75.0}})
            QVERIFY2(!CurvePaintedAt(Shown(dialog), graph, x, y), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        GuiTest::SaveShot(&dialog, "table-dialog-curve");
    }

    void rejectsEachBadFileWithItsMessage_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        // 112 points whose X values i % 100 stay within 0 to 99, so only their number is wrong:
        // one more than the set's 111 point slots.
        QByteArray tooMany = "{\n";
        for (int i = 0; i < 112; ++i)
            tooMany += QByteArray::number(i % 100) + ", 1\n";
        tooMany += "}\n";
        // Empty content writes no file, so the prompt answers with a path that does not exist.
        QTest::newRow("missing") << QByteArray() << "IDS_TFE_MSG01";
        QTest::newRow("no closing brace") << QByteArray("{\n1,1\n2,2\n") << "IDS_TFE_MSG03";
        QTest::newRow("one point") << QByteArray("{\n1,1\n}\n") << "IDS_TFE_MSG03";
        // 105.01 lies just past the 105 that kThreePoints is allowed to use.
        QTest::newRow("out of range") << QByteArray("{\n1,1\n105.01,2\n}\n") << "IDS_TFE_MSG03";
        QTest::newRow("112 points") << tooMany << "IDS_TFE_MSG04";
    }
    void rejectsEachBadFileWithItsMessage()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        GuiTest::UseLanguage(GuiTest::Lang::English);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.txt"));
        if (!content.isEmpty())
            WriteFile(path, content);
        std::vector<std::pair<std::string, MessageIcon>> shown;
        // Records every message instead of showing it, and answers Ok.
        SetMessageBoxHook([&](const std::string& text, MessageIcon icon) {
            shown.emplace_back(text, icon);
            return int(QMessageBox::Ok);
        });
        CTableFileDialog dialog;
        dialog.SetPoints({0, 1000000}, {0, 1000000});
        AnswerPrompts(path);
        PageTest::Click(&dialog, CTableFileDialog::kOpenId);
        // There must be exactly one message per bad file, and the table and its list keep the two
        // points set before.
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown[0].first, g_pResourceDatabase->GetMessageText(key.toStdString()));
        QVERIFY(shown[0].second == MessageIcon::Error);
        QCOMPARE(dialog.Table().X, (std::vector<double>{0, 1000000}));
        QCOMPARE(FindCtrl<QTableWidget>(&dialog, CTableFileDialog::kPointListId)->rowCount(), 2);
    }

    void savesTheTableShown()
    {
        GuiTest::UseLanguage(GuiTest::Lang::English);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.txt"));
        CTableFileDialog dialog;
        // The same values as kThreePoints in scaled form, so the saved file must read back
        // exactly.
        dialog.SetPoints({-50000, 505000, 1050000}, {-50000, 202500, 1050000});
        AnswerPrompts(path);
        PageTest::Click(&dialog, CTableFileDialog::kSaveId);
        CTableFile read;
        // CTableFile reads the file without the dialog, which checks the saved format on its own.
        read.Read(path.toStdString());
        QCOMPARE(read.X, dialog.Table().X);
        QCOMPARE(read.Y, dialog.Table().Y);
    }

    void okStoresThePointsIntoTheSet()
    {
        GuiTest::UseLanguage(GuiTest::Lang::English);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("table.txt"));
        WriteFile(path, kThreePoints);
        std::unique_ptr<CParBase> set = DcInputSetWithTable();
        RunTableCommand(*set, [&](CTableFileDialog& dialog) {
            // The dialog opens with as many points as the set's count item holds.
            QCOMPARE(dialog.Table().X.size(), static_cast<std::size_t>(set->GetValue(kTableSize1)));
            AnswerPrompts(path);
            PageTest::Click(&dialog, CTableFileDialog::kOpenId);
            // Control 1 must close the dialog so that its points are stored, and the checks below
            // depend on that.
            PageTest::Click(&dialog, 1);
        });
        QCOMPARE(set->GetValue(kTableSize1), 3);
        // Points are stored interleaved, X then Y. Every slot past the third point must hold 0.
        const int expected[] = {-50000, -50000, 505000, 202500, 1050000, 1050000};
        for (int k = 0; k < 6; ++k)
            QCOMPARE(set->GetValue(kFirstPoint1 + k), expected[k]);
        for (int k = 6; k < 2 * 111; ++k)
            QCOMPARE(set->GetValue(kFirstPoint1 + k), 0);
    }

    void cancelAndEscapeChangeNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelAndEscapeChangeNothing()
    {
        QFETCH(bool, escape);
        GuiTest::UseLanguage(GuiTest::Lang::English);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("table.txt"));
        WriteFile(path, kThreePoints);
        std::unique_ptr<CParBase> set = DcInputSetWithTable();
        // A snapshot of the count and all point cells taken before the dialog runs.
        const std::vector<int> before = TableOf(*set);
        RunTableCommand(*set, [&](CTableFileDialog& dialog) {
            AnswerPrompts(path);
            PageTest::Click(&dialog, CTableFileDialog::kOpenId);
            // The dialog did load the file, so an unchanged set shows that leaving without
            // accepting discards it.
            QCOMPARE(dialog.Table().X.size(), std::size_t(3));
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                PageTest::Click(&dialog, 2);
        });
        QCOMPARE(TableOf(*set), before);
    }
};

QTEST_MAIN(TableDialogTest)
#include "table_dialog_test.moc"
