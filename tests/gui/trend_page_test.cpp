// The trend graph page recording a simulated conditioner's live value.
#include "page_test_support.h"
#include "sim_reading.h"

#include "monitor/gui/graph.h"
#include "monitor/gui/graph_page.h"
#include "text/number_text.h"
#include "text/resource_database.h"
#include "views/ctrl_id.h"
#include "views/file_prompt.h"
#include "views/message_box.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

// Records the source of each notification, so a test can count closes and check who sent them.
class CCloseCounter : public CObserver {
public:
    void Update(CObservable* source) override { sources.push_back(source); }
    std::vector<CObservable*> sources;
};

bool Enabled(CGraphPage& page, int id) { return FindCtrl<QWidget>(&page, id)->isEnabled(); }

// The save prompt answers with this path.
void AnswerSavePrompt(const QString& path)
{
    // Returns save, so only a save prompt accepts the path and an open prompt would be declined.
    SetFilePromptHook([path](bool save, const std::string&, const std::string&, const std::string&, std::string& chosen) {
        chosen = path.toStdString();
        return save;
    });
}

QStringList CsvLines(const QString& path)
{
    QFile file(path);
    // An absent or unreadable file gives no lines, so the count check fails instead of indexing
    // past the end.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the last newline.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

class TrendPageTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        SetFilePromptHook({});
        SetMessageBoxHook({});
    }

    void startWaitsForTheFirstDeviceSet()
    {
        GuiTest::UseLanguage(GuiTest::Lang::English);
        CGraphPage page;
        // Before any device set, only Close is enabled.
        QVERIFY(!Enabled(page, CGraphPage::kStartId));
        QVERIFY(!Enabled(page, CGraphPage::kSignalListId));
        QVERIFY(!Enabled(page, CGraphPage::kStopId));
        QVERIFY(Enabled(page, CGraphPage::kCloseId));
        QVERIFY(!Enabled(page, CGraphPage::kSaveCsvId));
        CSimReading device("Z9RXV");
        // One device set enables Start and the signal list, which holds two signals for this
        // model.
        page.UpdateFromDevice(device.Poll());
        QVERIFY(Enabled(page, CGraphPage::kStartId));
        QVERIFY(Enabled(page, CGraphPage::kSignalListId));
        QCOMPARE(FindCtrl<QComboBox>(&page, CGraphPage::kSignalListId)->count(), 2);
    }

    void recordsPollsAndExportsThem_data() { PageTest::AddLanguageRows(); }
    void recordsPollsAndExportsThem()
    {
        QFETCH(int, language);
        GuiTest::UseLanguage(GuiTest::Lang(language));
        CSimReading device("Z9RXV");
        CGraphPage page;
        page.resize(page.sizeHint());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.UpdateFromDevice(device.Poll());
        PageTest::Click(&page, CGraphPage::kStartId);
        QVERIFY(page.IsRunning());
        // While recording, Close, Start and the signal controls are locked, and only Stop is
        // enabled.
        QVERIFY(!Enabled(page, CGraphPage::kCloseId));
        QVERIFY(!Enabled(page, CGraphPage::kStartId));
        QVERIFY(!Enabled(page, CGraphPage::kSignalListId));
        QVERIFY(!Enabled(page, CGraphPage::kSignalLabelId));
        QVERIFY(Enabled(page, CGraphPage::kStopId));

        constexpr int kPolls = 12;
        std::vector<std::string> texts;
        for (int i = 0; i < kPolls; ++i) {
            // The input swings between 10 and 90 around 50. Poll 0 gives 50, and poll 1 gives 50 +
            // 40 * sin(0.6), about 72.6.
            device.Link().SetInputSignal(0, 50.0 + 40.0 * std::sin(i * 0.6));
            const CParBase& set = device.Poll();
            // The displayed text of item 60000 at each poll, which the CSV values are later
            // checked against.
            texts.push_back(set.GetEditText(60000));
            page.UpdateFromDevice(set);
            QTest::qWait(15);  // spreads the samples over time
        }
        // One sample per update while recording.
        QCOMPARE(page.Graph().Model().Samples().size(), std::size_t(kPolls));
        QVERIFY(Enabled(page, CGraphPage::kSaveCsvId));
        QVERIFY(Enabled(page, CGraphPage::kSaveImageId));
        PageTest::Click(&page, CGraphPage::kStopId);
        QVERIFY(!page.IsRunning());
        QVERIFY(page.Graph().Model().DrawMode() == GraphDrawMode::RawSamples);
        QVERIFY(Enabled(page, CGraphPage::kCloseId) && Enabled(page, CGraphPage::kStartId));
        QVERIFY(!Enabled(page, CGraphPage::kStopId));
        const CParBase& last = device.Poll();
        page.UpdateFromDevice(last);  // idle: no sample
        QCOMPARE(page.Graph().Model().Samples().size(), std::size_t(kPolls));
        GuiTest::SaveShot(&page, "trend");

        QTemporaryDir dir;
        const QString csvPath = dir.filePath(QStringLiteral("trend.csv"));
        AnswerSavePrompt(csvPath);
        PageTest::Click(&page, CGraphPage::kSaveCsvId);
        const QStringList lines = CsvLines(csvPath);
        // A header line plus one line per sample.
        QCOMPARE(lines.size(), kPolls + 1);
        QCOMPARE(lines[0], QStringLiteral("time,seconds,value,unit"));
        double previousSeconds = -1.0;
        for (int i = 0; i < kPolls; ++i) {
            const QStringList fields = lines[i + 1].split(QLatin1Char(','));
            QCOMPARE(fields.size(), 4);
            // The time field must carry a T separator and fractional seconds.
            QVERIFY2(fields[0].contains(QLatin1Char('T')) && fields[0].contains(QLatin1Char('.')), qPrintable(fields[0]));
            const double seconds = fields[1].toDouble();
            // Seconds may repeat but never decrease.
            QVERIFY(seconds >= previousSeconds);
            previousSeconds = seconds;
            // The value is the leading number of the displayed text, or 0 when it has none.
            QCOMPARE(fields[2].toDouble(), ReadLeadingReal(texts[static_cast<std::size_t>(i)]).value_or(0.0));
            QCOMPARE(fields[3].toStdString(), last.GetInputUnitText(0));
        }

        const QString imagePath = dir.filePath(QStringLiteral("trend.png"));
        AnswerSavePrompt(imagePath);
        PageTest::Click(&page, CGraphPage::kSaveImageId);
        const QImage image(imagePath);
        // The picture is saved at the graph's physical pixel size.
        QCOMPARE(image.size(), page.Graph().size() * page.Graph().devicePixelRatio());
    }

    void anExportThatCannotBeWrittenIsReported()
    {
        GuiTest::UseLanguage(GuiTest::Lang::English);
        CSimReading device("Z9RXV");
        CGraphPage page;
        page.UpdateFromDevice(device.Poll());
        PageTest::Click(&page, CGraphPage::kStartId);
        // Records one sample before the exports are tried.
        page.UpdateFromDevice(device.Poll());
        std::vector<std::string> shown;
        SetMessageBoxHook([&](const std::string& text, MessageIcon) {
            shown.push_back(text);
            return int(QMessageBox::Ok);
        });
        // A path in a directory that does not exist makes both writes fail, and each failure gives
        // its own message naming the file.
        AnswerSavePrompt(QStringLiteral("/nonexistent-dir/trend.csv"));
        PageTest::Click(&page, CGraphPage::kSaveCsvId);
        AnswerSavePrompt(QStringLiteral("/nonexistent-dir/trend.png"));
        PageTest::Click(&page, CGraphPage::kSaveImageId);
        QCOMPARE(shown.size(), std::size_t(2));
        QCOMPARE(shown[0], std::string("The file /nonexistent-dir/trend.csv could not be written."));
        QCOMPARE(shown[1], std::string("The file /nonexistent-dir/trend.png could not be written."));
    }

    void closeStopsAndNotifies()
    {
        GuiTest::UseLanguage(GuiTest::Lang::English);
        CSimReading device("Z9RXV");
        CGraphPage page;
        CCloseCounter observer;
        page.Attach(&observer);
        page.UpdateFromDevice(device.Poll());
        // Close while idle notifies once, with the page as the source.
        PageTest::Click(&page, CGraphPage::kCloseId);
        QCOMPARE(observer.sources.size(), std::size_t(1));
        QCOMPARE(observer.sources[0], static_cast<CObservable*>(&page));
        PageTest::Click(&page, CGraphPage::kStartId);
        QVERIFY(!Enabled(page, CGraphPage::kCloseId));  // Stop must come first
        // OnClose is called directly because the button is disabled. It both stops the recording
        // and notifies a second time.
        page.OnClose();
        QVERIFY(!page.IsRunning());
        QCOMPARE(observer.sources.size(), std::size_t(2));
        // The observer is destroyed before the page, so it is detached first.
        page.Detach(&observer);
    }

    void aTypeChangeStopsTheRecording()
    {
        GuiTest::UseLanguage(GuiTest::Lang::English);
        CSimReading device("Z9RXV");
        CGraphPage page;
        const CParBase& first = device.Poll();
        const int type = first.GetValue(0);
        page.UpdateFromDevice(first);
        PageTest::Click(&page, CGraphPage::kStartId);
        page.UpdateFromDevice(device.Poll());
        page.UpdateFromDevice(device.Poll());
        // For a type of 0, 1 or 2, (type + 1) % 3 always differs from it; for example, 2 becomes
        // 0.
        device.Write(0, (type + 1) % 3);
        const CParBase& changed = device.Poll();
        QCOMPARE(changed.GetValue(0), (type + 1) % 3);
        // The recording stops, and the two samples taken before are replaced by a single one at
        // (0, 0).
        page.UpdateFromDevice(changed);
        QVERIFY(!page.IsRunning());
        QVERIFY(Enabled(page, CGraphPage::kStartId) && !Enabled(page, CGraphPage::kStopId));
        const auto& samples = page.Graph().Model().Samples();
        QCOMPARE(samples.size(), std::size_t(1));
        QCOMPARE(samples[0].x, 0.0);
        QCOMPARE(samples[0].y, 0.0);
    }

    void aNewModelRebuildsTheSignalsKeepingTheChoice()
    {
        GuiTest::UseLanguage(GuiTest::Lang::English);
        CSimReading dcInput("Z9RXV");
        CSimReading percentInput("Z9RXM");
        CGraphPage page;
        page.UpdateFromDevice(dcInput.Poll());
        auto* signalList = FindCtrl<QComboBox>(&page, CGraphPage::kSignalListId);
        // Index 1, chosen on the first model, must survive the rebuild for the second model.
        signalList->setCurrentIndex(1);
        page.UpdateFromDevice(percentInput.Poll());
        QCOMPARE(signalList->count(), 2);
        QCOMPARE(signalList->currentIndex(), 1);
        QCOMPARE(signalList->currentText().toStdString(), g_pResourceDatabase->GetParameterText("PARAMETER", "IDS_CAP_OUTPUT"));
        PageTest::Click(&page, CGraphPage::kStartId);
        page.UpdateFromDevice(percentInput.Poll());
        // Recording works with the rebuilt list: one poll gives one sample.
        QCOMPARE(page.Graph().Model().Samples().size(), std::size_t(1));
    }

    void theGraphRepaintsFromItsPictureUntilSomethingChanges()
    {
        GuiTest::UseLanguage(GuiTest::Lang::English);
        CGraph graph;
        graph.resize(400, 300);
        graph.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graph));
        // A repaint draws the picture and marks it current.
        graph.repaint();
        QVERIFY(graph.IsPictureCurrent());
        // Changing the model, or the size below, makes the picture stale before any repaint.
        graph.Model().AddPoint(1, 1);
        QVERIFY(!graph.IsPictureCurrent());
        graph.repaint();
        QVERIFY(graph.IsPictureCurrent());
        graph.resize(401, 300);
        QVERIFY(!graph.IsPictureCurrent());
    }
};

QTEST_MAIN(TrendPageTest)
#include "trend_page_test.moc"
