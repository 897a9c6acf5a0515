// The four live-value meters over a simulated conditioner's parameter sets.
#include "page_test_support.h"
#include "sim_reading.h"

#include "model/device_type.h"
#include "monitor/gui/meter.h"
#include "monitor/gui/meter_page.h"
#include "monitor/gui/meter_panel.h"
#include "text/number_text.h"
#include "text/resource_database.h"
#include "views/qt_text.h"

#include <QAccessible>
#include <QImage>
#include <QTest>

namespace {

// Bar pixels must match this colour exactly to be counted, so edge pixels in any other shade count
// as neither bar nor grey.
const QColor kBar(50, 220, 110);
const QColor kGrey(150, 150, 150);

// The rows of the bar's left column painted in the colour, counted in the meter as drawn.
int RowsOf(CMeter& meter, const QColor& colour)
{
    // Grabbing renders the meter as it currently paints, so the count reflects the drawn picture
    // rather than the model's numbers.
    const QImage image = meter.grab().toImage();
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        rows += image.pixelColor(1, y) == colour ? 1 : 0;
    return rows;
}

// A text with no leading number reads as 0.0 instead of failing, so a mismatch shows up in the
// comparison that uses it.
double Number(const std::string& text) { return ReadLeadingReal(text).value_or(0.0); }

// What a screen reader learns of a meter: its title as name, its lines as value.
void CheckSpoken(CMeter& meter, const QString& value)
{
    // Value and Description are both expected to carry the meter's two lines, joined as the model
    // joins them.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&meter);
    QCOMPARE(face->text(QAccessible::Name), ToQString(meter.Model().Title()));
    QCOMPARE(face->text(QAccessible::Value), value);
    QCOMPARE(face->text(QAccessible::Description), value);
}

}  // namespace

class MetersTest : public QObject {
    Q_OBJECT
private slots:
    void metersShowTheLiveValues_data() { PageTest::AddLanguageRows(); }
    void metersShowTheLiveValues()
    {
        QFETCH(int, language);
        GuiTest::UseLanguage(GuiTest::Lang(language));
        // Channel 1 and channel 2 get signals of 50 and 25, which are the 0.5 and 0.25 fractions
        // expected below.
        CSimReading device("Z9RXV");
        device.Link().SetInputSignal(0, 50.0);
        device.Link().SetInputSignal(1, 25.0);
        const CParBase& set = device.Poll();
        CMeterPanel panel;
        panel.CreatePages();
        panel.UpdateFromDevice(set);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        const char* titles[] = {"IDS_CAP_INPUT1", "IDS_CAP_INPUT2", "IDS_CAP_OUTPUT1", "IDS_CAP_OUTPUT2"};
        // The value ids follow the page order (input 1, input 2, output 1, output 2), not numeric
        // order, so they sit beside titles and fractions index for index.
        const int valueIds[] = {60000, 60002, 60001, 60003};
        const double fractions[] = {0.5, 0.25, 0.5, 0.25};
        // Each output is expected to show the same fraction as the input of its channel.
        for (int i = 0; i < CMeterPanel::kPageCount; ++i) {
            CMeter& meter = panel.Page(i)->Meter();
            const CMeterModel& model = meter.Model();
            QCOMPARE(model.Title(), g_pResourceDatabase->GetParameterText("PARAMETER", titles[i]));
            QVERIFY(model.HasValue());
            const std::string text = set.GetEditText(valueIds[i]);
            QCOMPARE(model.FirstText() + ", " + model.SecondText(), text);
            CheckSpoken(meter, ToQString(text));  // "Ch1 input": "12.34 mA, 52.1 %"
            QCOMPARE(model.Value(), Number(text));
            // The configured 0 … 100 % sit 5 % inside the scale's ends: the bar shows the percentage.
            const double span = (model.ScaleMax() - model.ScaleMin()) / 1.1;
            // For example, with ScaleMin -18 and ScaleMax 378 the span is 396 / 1.1 = 360 and low
            // is -18 + 18 = 0, so a value of 180 gives the fraction 0.5.
            const double low = model.ScaleMin() + span * 0.05;
            QVERIFY(std::fabs((model.Value() - low) / span - fractions[i]) < 0.01);
            const int barRows = RowsOf(meter, kBar);
            const int greyRows = RowsOf(meter, kGrey);
            const double shown = static_cast<double>(barRows) / (barRows + greyRows);
            // The bar fills (fraction + 0.05) / 1.1 of the whole scale, because the scale reaches
            // 5 % past each end: 0.5 gives 0.55 / 1.1 = 0.5, and 0.25 gives 0.30 / 1.1 ≈ 0.273,
            // checked within 0.03.
            QVERIFY2(std::fabs(shown - (fractions[i] + 0.05) / 1.1) < 0.03, qPrintable(QString::number(shown)));
        }
        // The first page's scale starts 5 % of the range below the value text of item 1; if items
        // 1 and 2 read 4 and 20, that is 4 - 0.05 × 16 = 3.2.
        QCOMPARE(panel.Page(0)->Meter().Model().ScaleMin(),
                 Number(set.GetEditText(1)) - 0.05 * (Number(set.GetEditText(2)) - Number(set.GetEditText(1))));
        GuiTest::SaveShot(&panel, "meters");
    }

    void aChannelWithoutValueShowsOnlyItsTitleAndAGreyBar_data() { PageTest::AddLanguageRows(); }
    void aChannelWithoutValueShowsOnlyItsTitleAndAGreyBar()
    {
        QFETCH(int, language);
        GuiTest::UseLanguage(GuiTest::Lang(language));
        CSimReading device("Z9RXV");
        // The polled set is cloned and edited, then downloaded, so the following poll comes from
        // the simulated device's own changed state.
        std::unique_ptr<CParBase> channel1Only = device.Poll().Clone();
        channel1Only->SetValue(23002, 1, false);  // channels in use: channel 1 only
        device.Download(*channel1Only);
        const CParBase& set = device.Poll();
        // This confirms status bit 0x10000 of word 0 is set on the new poll before the panel is
        // built from it.
        QVERIFY((set.GetStatus(0) & 0x10000) != 0);
        CMeterPanel panel;
        panel.CreatePages();
        panel.UpdateFromDevice(set);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Pages 1 and 3 are input 2 and output 2, the two meters of the channel that was switched
        // off.
        for (int i : {1, 3}) {
            CMeter& meter = panel.Page(i)->Meter();
            QVERIFY(!meter.Model().HasValue());
            QCOMPARE(RowsOf(meter, kBar), 0);
            CheckSpoken(meter, QStringLiteral("\u2014"));
            // A fixed text extent of 8 × 12 keeps the layout check independent of fonts; only one
            // text (the title) is laid out and no ticks are drawn.
            const MeterFrame frame = meter.Model().Layout(meter.width(), meter.height(),
                                                          [](const std::string&) { return TextExtent{8, 12}; });
            QCOMPARE(frame.texts.size(), std::size_t(1));
            QVERIFY(frame.ticks.empty());
        }
        QVERIFY(panel.Page(0)->Meter().Model().HasValue());
        GuiTest::SaveShot(&panel, "meters-channel2-off");
    }

    void anUnreadableValueShowsItsTextOverAnEmptyBar_data() { PageTest::AddLanguageRows(); }
    void anUnreadableValueShowsItsTextOverAnEmptyBar()
    {
        QFETCH(int, language);
        GuiTest::UseLanguage(GuiTest::Lang(language));
        CMeterPage page;
        page.SetTitle("Ch1 input");
        page.SetScaleNumbers(4, 20);
        // Unlike a channel that is off, this meter has a value, and HasValue stays true; the text
        // cannot be read as a number, so the bar stays empty.
        page.ShowValue("\u2014", true);
        page.resize(110, 220);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(RowsOf(page.Meter(), kBar), 0);
        QVERIFY(page.Meter().Model().HasValue());
        CheckSpoken(page.Meter(), QStringLiteral("\u2014"));
        GuiTest::SaveShot(&page, "meters-unreadable");
    }

    void modelSInputsReadZeroToThreeHundredSixty()
    {
        GuiTest::UseLanguage(GuiTest::Lang::English);
        CSimReading device("Z9RXS");
        const CParBase& set = device.Poll();
        QCOMPARE(set.DeviceId(), int(DEVICE_TYPE_S));
        CMeterPanel panel;
        panel.CreatePages();
        panel.UpdateFromDevice(set);
        for (int i : {0, 1}) {
            // For model S both inputs span 0 … 360, so the scale runs from -18 to 378: 5 % of 360
            // is 18 past each end.
            QCOMPARE(panel.Page(i)->Meter().Model().ScaleMin(), -18.0);
            QCOMPARE(panel.Page(i)->Meter().Model().ScaleMax(), 378.0);
        }
    }

    void repaintsCopyThePictureUntilSomethingChanges()
    {
        GuiTest::UseLanguage(GuiTest::Lang::English);
        CMeterPage page;
        page.SetTitle("Ch1 input");
        page.SetScaleNumbers(4, 20);
        page.ShowValue("12.00mA, 50.00%", true);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // repaint paints at once, so the picture is current when the next line checks it.
        page.Meter().repaint();
        QVERIFY(page.Meter().IsPictureCurrent());
        // A new value marks the cached picture stale until the next paint.
        page.ShowValue("13.00mA, 56.25%", true);
        QVERIFY(!page.Meter().IsPictureCurrent());
        page.Meter().repaint();
        QVERIFY(page.Meter().IsPictureCurrent());
        // A size change alone also marks the cached picture stale.
        page.Meter().resize(page.Meter().size() + QSize(0, 10));
        QVERIFY(!page.Meter().IsPictureCurrent());
    }
};

QTEST_MAIN(MetersTest)
#include "meters_test.moc"
