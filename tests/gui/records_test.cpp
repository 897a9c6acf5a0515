/*
 * Tests the records features: the change log dialog, the loop check dialog with the certificate it
 * saves and logs, and the report PDF both written directly and printed, with most slots run once
 * per language. Entry builds change log entries with fixed context fields, while SavePdfShot and
 * HasPdfText render and read back the PDFs produced. initTestCase points the per-user state
 * directory at a temporary directory kept for the whole run, and cleanup removes the file prompt
 * hook after each slot. Loop check slots drive a simulated device through CDeviceJobs and
 * CLoopOutputWorker and watch the link's Mode, expecting 2 while a step holds the output and 0
 * once it is released.
 */
#include "collecting_change_sink.h"
#include "file_text.h"
#include "gui_test_support.h"
#include "pdf_words.h"
#include "platform/user_settings.h"
#include "records/certificate_log.h"
#include "records/certificate_record.h"
#include "records/change_log.h"
#include "records/gui/change_log_dialog.h"
#include "records/gui/loop_check_dialog.h"
#include "records/gui/loop_output.h"
#include "records/print/pdf_document.h"
#include "model/device_type.h"
#include "model/par_base.h"
#include "sim_device.h"
#include "text/sha256.h"
#include "views/device_jobs.h"
#include "views/file_prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace {

using namespace std::chrono_literals;

// Fills the user, host, port, model and device fields with fixed strings, so entries differ only
// in time, kind, result and items; the items are moved in.
ChangeEntry Entry(const std::string& time, ChangeKind kind, ChangeResult result, std::vector<ChangeItem> items)
{
    ChangeEntry entry;
    entry.time = time;
    entry.user = "r.ito";
    entry.host = "bench-07";
    entry.port = "sim:Z9RXV";
    entry.model = "Z9RXV";
    entry.device = "Z9RXV (DC input) 1.00";
    entry.kind = kind;
    entry.result = result;
    entry.items = std::move(items);
    return entry;
}

// Renders a PDF's first page as DIR/<name>-<lang>.png with Z9_SHOTS set, as a reader sees it.
void SavePdfShot(const QString& pdf, const std::string& name)
{
    const QByteArray dir = qgetenv("Z9_SHOTS");
    if (dir.isEmpty())
        return;
    const QString base = QString::fromUtf8(dir) + QLatin1Char('/') + QString::fromStdString(name) + QLatin1Char('-')
        + QLatin1String(GuiTest::LanguageSuffix(GuiTest::CurrentLanguage()));
    // QProcess::execute blocks until the converter finishes; with -singlefile, base is the output
    // name without its extension.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                   QStringLiteral("-singlefile"), pdf, base});
    // The PDF itself too, to be read as it prints.
    QFile::remove(base + QStringLiteral(".pdf"));
    QFile::copy(pdf, base + QStringLiteral(".pdf"));
}

// Whether the PDF holds each of texts as a reader extracts them. Under Wine there is no
// pdftotext: the file must be a PDF, and its text is checked on Linux, where the same code writes it.
bool HasPdfText(const QString& pdf, const QStringList& texts)
{
#ifdef _WIN32
    // Without the extraction tool, only the PDF header is checked, plus that some texts were asked
    // for.
    QFile file(pdf);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-" && !texts.isEmpty();
#else
    // The CJK face maps some ideographs to their Kangxi radical forms on the way back (行 as ⾏):
    // compared in compatibility form, as a reader's search does.
    const QString text = QString::fromStdString(PdfWords(pdf.toStdString())).normalized(QString::NormalizationForm_KC);
    const bool all = std::all_of(texts.begin(), texts.end(),
                                 [&](const QString& t) { return text.contains(t.normalized(QString::NormalizationForm_KC)); });
    // On failure, prints the start of the extracted text to show what the PDF actually contained.
    if (!all)
        qWarning("%s", qPrintable(text.left(300)));
    return all;
#endif
}

}  // namespace

class RecordsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The temporary directory is created with the test object and must exist before its path
        // is handed out.
        QVERIFY(m_state.isValid());
        // The change log of this program only, not one that test programs beside it write too.
#ifdef _WIN32
        qputenv("LOCALAPPDATA", m_state.path().toUtf8());
#else
        qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
#endif
    }

    void cleanup() { SetFilePromptHook(nullptr); }

    void ChangeLogShowsTheNewestFirstReadOnlyAndCopies_data() { Languages(); }
    void ChangeLogShowsTheNewestFirstReadOnlyAndCopies()
    {
        QFETCH(int, language);
        GuiTest::UseLanguage(static_cast<GuiTest::Lang>(language));
        const std::filesystem::path path = ChangeLogPath();
        // The old log is removed so the dialog shows only the entries appended here.
        std::filesystem::remove(path);
        const CChangeLogFile log(path);
        log.Append(Entry("2026-12-14T09:58:11.204Z", ChangeKind::Download, ChangeResult::Done,
                         {{8, "Filter time", "0.5 s", "1.5 s", "5", "15"}, {23003, "Brightness", std::nullopt, "2", std::nullopt, "2"}}));
        log.Append(Entry("2026-12-14T10:02:40.017Z", ChangeKind::Edit, ChangeResult::Refused,
                         {{1, "Input scale 0 %", "4.00 mA", "5.00 mA", "40000", "50000"}}));
        log.Append(Entry("2026-12-14T10:05:03.550Z", ChangeKind::LoopTest, ChangeResult::Done,
                         {{0, "Ch1 loop test output", std::nullopt, "50.00 %", std::nullopt, "500000"}}));
        // An unterminated half line at the end; the dialog still shows exactly the four items of
        // the three entries (2 + 1 + 1), newest first.
        std::ofstream(path, std::ios::app) << "{\"half a line\n";

        CChangeLogDialog dialog(path, nullptr);
        // The spy is attached before show because loading finishes asynchronously; the wait allows
        // up to 5 seconds.
        QSignalSpy loaded(&dialog, &CChangeLogDialog::loaded);
        dialog.show();
        QVERIFY(loaded.wait(5000));
        QTableWidget* table = dialog.Table();
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("2026-12-14T10:05:03.550Z"));
        // Row 3 is the first item of the oldest entry, whose old value is the filter time's, while
        // row 2 has no old value.
        QCOMPARE(table->item(3, 6)->text(), QStringLiteral("0.5 s"));
        QVERIFY(table->item(2, 6)->text().startsWith(QLatin1Char('(')));  // never read: no value
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!table->accessibleName().isEmpty());
        const QString copied = dialog.CopyText();
        QVERIFY(copied.contains(QStringLiteral("Filter time\t0.5 s\t1.5 s")));
        // Copying everything gives five line breaks for four rows; with one row selected, only
        // two.
        QCOMPARE(copied.count(QLatin1Char('\n')), 5);
        table->selectRow(1);
        QCOMPARE(dialog.CopyText().count(QLatin1Char('\n')), 2);
        GuiTest::SaveShot(&dialog, "change-log");
    }

    void LoopCheckStepsHoldsReadsAndReleases_data() { Languages(); }
    void LoopCheckStepsHoldsReadsAndReleases()
    {
        QFETCH(int, language);
        GuiTest::UseLanguage(static_cast<GuiTest::Lang>(language));
        CSimDevice sim("Z9RXV");
        // The collecting sink receives the log entries of the device's communication, including
        // the certificate entry checked later.
        auto sink = std::make_shared<CCollectingSink>();
        sim.Comm().SetChangeSink(sink);
        CDeviceJobs jobs(sim.Comm());
        CLoopOutputWorker output(jobs);
        LoopCertificate known;
        known.model = "Z9RXV";
        known.version = "1.00";
        known.port = "sim:Z9RXV";
        known.technician = "R. Ito";
        // A reference whose calibration ran out: the dialog and the certificate say so.
        CMemoryUserSettings settings;
        // One stored reference, chosen by index 0; its calibration has run out, so the dialog's
        // warning names its date.
        CertificateSettings stored;
        stored.organisation = "Orvessa Service";
        stored.prefix = "bench1";
        stored.references = {{"Bench meter", "A-17", "CAL-7781", "Kanto Metrology", "2025-01-31", std::nullopt, 0.004, 2}};
        stored.chosenReference = 0;
        SaveCertificateSettings(settings, stored);
        // The first channel is 4 to 20 mA and the second has no known range.
        CLoopCheckDialog dialog(output, known, {LoopRange{4, 20, "mA"}, std::nullopt}, {"0 … 10 V", ""}, settings, nullptr);
        QVERIFY(dialog.ReferenceWarning()->text().contains(QStringLiteral("2025-01-31")));
        QCOMPARE(dialog.ReferenceList()->currentText(), QStringLiteral("Bench meter (A-17)"));
        dialog.CertificateField("IDS_LOOPCHECK_TAG")->setText(QStringLiteral("FT-101"));
        dialog.CertificateField("IDS_LOOPCHECK_APPROVED_BY")->setText(QStringLiteral("K. Sato"));
        dialog.show();
        QSignalSpy ready(&dialog, &CLoopCheckDialog::stepReady);
        QSignalSpy ended(&dialog, &CLoopCheckDialog::passEnded);

        // Each of the five steps waits for stepReady, checks that the output is held and the
        // reading field enabled, then enters a reading with three decimals and Enter.
        dialog.StartFoundButton()->click();
        const double readings[] = {4.002, 8.001, 12.030, 15.998, 20.004};
        for (int step = 0; step < 5; ++step) {
            QVERIFY(ready.wait(5000));
            QCOMPARE(sim.Link().Mode(), 2);
            QVERIFY(dialog.ReadingField()->isEnabled());
            if (step == 3)
                GuiTest::SaveShot(&dialog, "loop-check");
            dialog.ReadingField()->setText(QString::number(readings[step], 'f', 3));
            QTest::keyClick(dialog.ReadingField(), Qt::Key_Return);
        }
        // passEnded may already have been emitted before the wait starts, so the count is checked
        // first.
        QVERIFY(ended.count() == 1 || ended.wait(5000));
        // Once the pass ends, the output must be released, which happens asynchronously.
        QTRY_COMPARE_WITH_TIMEOUT(sim.Link().Mode(), 0, 5000);
        const LoopCertificate certificate = dialog.Certificate();
        QCOMPARE(certificate.asFound.size(), std::size_t{5});
        // One failed step fails the whole check, yet the As Left pass may still be started after a
        // completed As Found pass.
        QVERIFY(!certificate.asFound[2].pass);  // 0.1875 % of span
        QVERIFY(certificate.asFound[4].pass);
        QVERIFY(!certificate.Passed());
        QVERIFY(dialog.StartLeftButton()->isEnabled());

        // The certificate: a PDF under the name chosen, with the steps; recorded in the log.
        QTemporaryDir dir;
        const std::string pdf = (dir.path() + QStringLiteral("/cert.pdf")).toStdString();
        // The hook answers every save prompt with the temporary PDF path and refuses any open
        // prompt.
        SetFilePromptHook([&](bool save, const std::string&, const std::string&, const std::string&, std::string& path) {
            path = pdf;
            return save;
        });
        QSignalSpy saved(&dialog, &CLoopCheckDialog::certificateSaved);
        dialog.CertificateButton()->click();
        // certificateSaved is emitted once and carries the technician's name.
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(0).toString(), QStringLiteral("R. Ito"));
        const bool english = GuiTest::CurrentLanguage() == GuiTest::Lang::English;
        QStringList texts{QStringLiteral("Bench meter"), QStringLiteral("A-17"), QStringLiteral("12.0300"), QStringLiteral("FT-101"),
                          QStringLiteral("K. Sato"), QStringLiteral("LC-BENCH1-"), QStringLiteral("2025-01-31")};
        if (english)
            texts << QStringLiteral("Certificate No.") << QStringLiteral("Page 1 of ") << QStringLiteral("EXPIRED")
                  << QStringLiteral("Decision rule") << QStringLiteral("As found") << QStringLiteral("As left")
                  << QStringLiteral("Approved by") << QStringLiteral("Z9RXV (DC input) 1.00");
        else
            texts << QStringLiteral("Z9RXV (直流入力) 1.00") << QStringLiteral("期限切れ");
        QVERIFY(HasPdfText(QString::fromStdString(pdf), texts));
        SavePdfShot(QString::fromStdString(pdf), "certificate");
        // The log entry arrives asynchronously, so the test waits until the sink's last entry is
        // of the certificate kind; its first item records the failed result.
        QTRY_COMPARE_WITH_TIMEOUT(sink->Entries().back().kind, ChangeKind::Certificate, 5000);
        const ChangeEntry logged = sink->Entries().back();
        QCOMPARE(logged.items.at(0).newStored, std::string("fail"));
        // The record beside the PDF, and both hashes in the log.
        const std::string record = (dir.path() + QStringLiteral("/cert.json")).toStdString();
        // Read whole and closed: Windows does not let a file open here be replaced by the next save.
        const std::string recordText = ReadFileText(record);
        const LoopCertificate read = CertificateFromRecord(recordText);
        QVERIFY(read.number.starts_with("LC-BENCH1-"));
        // Looking up the logged entry by certificate number gives one file pair whose hashes equal
        // the SHA-256 of the record and PDF just written.
        const std::vector<CertificateFiles> files = LoggedCertificates({logged}, read.number);
        QCOMPARE(files.size(), std::size_t{1});
        QCOMPARE(files[0].recordSha256, Sha256Hex(recordText));
        QCOMPARE(files[0].pdfSha256, Sha256Hex(ReadFileText(pdf)));
        // Saved again, the check keeps its number.
        dialog.CertificateButton()->click();
        QCOMPARE(CertificateFromRecord(ReadFileText(record)).number, read.number);
    }

    void CancelAndDeviceLossReleaseTheOutput()
    {
        GuiTest::UseLanguage(GuiTest::Lang::English);
        CSimDevice sim("Z9RXV");
        CDeviceJobs jobs(sim.Comm());
        CLoopOutputWorker output(jobs);
        // Both ranges are known, so the pass can start; it is run twice, ended once by Cancel and
        // once by device loss.
        CLoopCheckDialog dialog(output, {}, {LoopRange{0, 10, "V"}, LoopRange{0, 10, "V"}}, nullptr);
        QSignalSpy ready(&dialog, &CLoopCheckDialog::stepReady);
        for (const bool cancel : {true, false}) {
            dialog.StartFoundButton()->click();
            QVERIFY(ready.wait(5000));
            QCOMPARE(sim.Link().Mode(), 2);
            // Either way the pass stops, the output is released and As Left stays disabled.
            cancel ? dialog.CancelButton()->click() : dialog.DeviceLost();
            QVERIFY(!dialog.IsRunning());
            QTRY_COMPARE_WITH_TIMEOUT(sim.Link().Mode(), 0, 5000);
            QVERIFY(!dialog.StartLeftButton()->isEnabled());  // a pass cut short proves nothing
        }
    }

    void ARangeThatIsNotKnownMustBeTyped()
    {
        GuiTest::UseLanguage(GuiTest::Lang::English);
        CSimDevice sim("Z9RXV");
        CDeviceJobs jobs(sim.Comm());
        CLoopOutputWorker output(jobs);
        // With neither range known, Start does not run, the status asks for the 0 % value and the
        // output is never held.
        CLoopCheckDialog dialog(output, {}, {std::nullopt, std::nullopt}, nullptr);
        dialog.StartFoundButton()->click();
        QVERIFY(!dialog.IsRunning());
        QVERIFY(dialog.Status().contains(QStringLiteral("0 %")));
        QCOMPARE(sim.Link().Mode(), 0);
    }

    void ReportPdfNamesTheModelInBothLanguages_data() { Languages(); }
    void ReportPdfNamesTheModelInBothLanguages()
    {
        QFETCH(int, language);
        GuiTest::UseLanguage(static_cast<GuiTest::Lang>(language));
        CDeviceType registry;
        const std::unique_ptr<CParBase> set = registry.PrototypeForModelCode("Z9RXV")->Clone();
        set->SetValueText(20000, "1", false);  // linearisation on, so the curve is drawn
        // The report is built from the modified set and the given file name, and written as one
        // byte string.
        const ReportContents report = BuildReport(*set, {"bench.cfg", "", "", "2026-12-14T19:05:00+09:00"});
        QTemporaryDir dir;
        const QString pdf = dir.path() + QStringLiteral("/report.pdf");
        {
            std::ofstream file(pdf.toStdString(), std::ios::binary);
            file << ReportPdf(report);
        }
        QStringList expected{QStringLiteral("Z9RXV"), QStringLiteral("bench.cfg")};
        if (GuiTest::CurrentLanguage() == GuiTest::Lang::Japanese)
            expected << QStringLiteral("設定レポート");
        QVERIFY(HasPdfText(pdf, expected));
        SavePdfShot(pdf, "report");

        // Printing lays out the same document on the printer's pages.
        const QString printed = dir.path() + QStringLiteral("/printed.pdf");
        {
            QPdfWriter printer(printed);
            PrintReport(report, printer);
        }
        QVERIFY(HasPdfText(printed, expected));
    }

private:
    // One data row per language, named by its suffix, holding the language as an int for QFETCH.
    static void Languages()
    {
        QTest::addColumn<int>("language");
        for (GuiTest::Lang language : GuiTest::Languages())
            QTest::newRow(GuiTest::LanguageSuffix(language)) << static_cast<int>(language);
    }

    // Holds the per-user state directory set in initTestCase for the whole run.
    QTemporaryDir m_state;
};

QTEST_MAIN(RecordsTest)
#include "records_test.moc"
