/*
 * Turns the report and the loop-check certificate into paged output through Qt's rich-text layout.
 * LayoutReport draws each table's curve into an image, registers it as a document resource and
 * sets the HTML from ReportHtml, whose img tags name those resources. CPagedDocument then sizes
 * the document to the device's body less a footer strip, moves any heading that would be parted
 * from what follows onto the next page, and paints page by page with a footer. Render does this
 * into an in-memory PDF with attachments, while PrintReport paints onto a device the caller
 * supplies. CPdfRendering provides the QGuiApplication all of this needs when the program has
 * none.
 */
#include "records/print/pdf_document.h"

#include "records/report_html.h"
#include "text/resource_database.h"
#include "text/sha256.h"
#include "text/text_format.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Attachment {
    std::string name;
    std::string data;
    std::string mimeType;
};

// The image is 480 px square while the img tag LayoutReport writes shows it at 240, so the curve
// stays sharp in the PDF.
constexpr int kCurvePixels = 480;  // drawn at twice the size it is shown

QString ToQ(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QImage CurveImage(const ReportTable& table)
{
    QImage image(kCurvePixels, kCurvePixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    double low = -5;
    double high = 105;
    for (const auto& [x, y] : table.points) {
        low = std::min({low, x, y});
        high = std::max({high, x, y});
    }
    const auto scale = [&](double v) { return (v - low) / (high - low) * kCurvePixels; };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x88, 0x88, 0x88), 2));
    painter.drawRect(QRectF(1, 1, kCurvePixels - 2, kCurvePixels - 2));
    painter.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 2));
    painter.drawLine(QPointF(scale(0), kCurvePixels - scale(0)), QPointF(scale(100), kCurvePixels - scale(100)));
    QPainterPath path;
    for (std::size_t k = 0; k < table.points.size(); ++k) {
        const QPointF point(scale(table.points[k].first), kCurvePixels - scale(table.points[k].second));
        // The first point starts the path; each later point adds a segment to it.
        k == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    painter.setPen(QPen(QColor(0x00, 0x66, 0xcc), 4));
    painter.drawPath(path);
    return image;
}

// The name carries the table's index, so the image registered in Layout and the img tag written
// for ReportHtml name the same curve as long as both count tables in report order.
QString CurveName(std::size_t index)
{
    return QStringLiteral("z9curve%1.png").arg(index);
}

// Images are registered before the HTML is set so that the img tags resolve by name from the
// document's own resources. The default font set here is also the font CPagedDocument measures its
// footer with.
void Layout(QTextDocument& document, const std::string& html, const std::vector<QImage>& curves)
{
    // A CJK face first for Japanese glyphs, the platform's sans for the rest.
    QFont font(QStringList{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans"), QStringLiteral("sans-serif")});
    font.setPointSizeF(9.5);
    document.setDefaultFont(font);
    for (std::size_t k = 0; k < curves.size(); ++k)
        document.addResource(QTextDocument::ImageResource, QUrl(CurveName(k)), curves[k]);
    document.setHtml(ToQ(html));
}

// curves[k] is drawn from report.tables[k], and ReportHtml hands the same k to the callback. A
// table with no points still gets an image, but TablePoints writes no tag for it.
void LayoutReport(QTextDocument& document, const ReportContents& report)
{
    std::vector<QImage> curves;
    for (const ReportTable& table : report.tables)
        curves.push_back(CurveImage(table));
    const std::string html = ReportHtml(report, [](std::size_t index, const ReportTable&) {
        return "<p><img src=\"" + CurveName(index).toStdString() + "\" width=\"240\" height=\"240\"></p>\n";
    });
    Layout(document, html, curves);
}

// Section headings; the title (h1) heads the first page anyway.
bool IsHeading(const QTextBlock& block)
{
    // headingLevel is 0 for ordinary blocks, so only h2 and deeper count here.
    return block.blockFormat().headingLevel() > 1;
}

// The block whose end must share the heading's page: the heading's paragraph or curve, or the
// first data row of a table (its header row repeats on every page).
QTextBlock FollowerEnd(const QTextBlock& heading)
{
    // When a table follows a heading, the block right after the heading lies in the table's first
    // cell, so a cursor placed there finds the table; otherwise the next block itself is the
    // follower.
    const QTextBlock next = heading.next();
    QTextCursor cursor(next);
    // min keeps a table with only its header row in range: with one header row, a table of 5 rows
    // gives row 1, and a table of 1 row gives row 0.
    if (QTextTable* table = cursor.currentTable())
        return table->cellAt(std::min(table->rows() - 1, table->format().headerRowCount()), 0).firstCursorPosition().block();
    return next;
}

// Page index of a layout y: with pages 1000 units tall, y 999 is on page 0 and y 1000 on page 1.
// Callers pass bottom() - 1 so that a block ending exactly at a page's foot counts on that page.
int PageOf(double y, double pageHeight)
{
    return static_cast<int>(y / pageHeight);
}

}  // namespace

CPagedDocument::CPagedDocument(QTextDocument& document, QPagedPaintDevice& device, QString footer)
    : m_document(document), m_footer(std::move(footer))
{
    const QPageLayout layout = device.pageLayout();
    // The paint rectangle at the device's resolution, moved to the origin because drawing on the
    // device starts at that rectangle's corner, not at the sheet's corner.
    m_body = layout.paintRectPixels(device.logicalDpiX());
    m_body.moveTopLeft(QPoint(0, 0));
    // The footer's line below the body.
    const QFontMetricsF metrics(m_document.defaultFont(), &device);
    // Two lines of the default font are reserved, and Paint draws the footer text in the lower of
    // the two.
    m_footerHeight = metrics.height() * 2;
    // Layout is measured in the device's units, so the page size and block rectangles below agree
    // with what Paint draws.
    m_document.documentLayout()->setPaintDevice(&device);
    // QTextDocument breaks its pages at this height, which leaves the footer strip empty on every
    // page.
    m_document.setPageSize(QSizeF(m_body.width(), m_body.height() - m_footerHeight));
    // Runs last because it reads block positions, which exist only once the paint device and page
    // size are set.
    KeepHeadingsWithWhatFollows();
}

double CPagedDocument::PageHeight() const
{
    return m_document.pageSize().height();
}

// Walks the blocks in order and sets a page break before any heading whose top and whose
// follower's end fall on different pages. Setting the format lays out the rest again, so later
// headings are tested against the moved positions. Example: with pages 1000 tall, a heading whose
// top is at 960 and whose first data row ends at 1040 spans pages 0 and 1, so the heading moves to
// page 1. A heading that is taller than a page together with its follower still straddles a break
// after being moved.
void CPagedDocument::KeepHeadingsWithWhatFollows()
{
    QAbstractTextDocumentLayout* layout = m_document.documentLayout();
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        // The last block has no follower to keep with it.
        if (!IsHeading(block) || !block.next().isValid())
            continue;
        const QRectF heading = layout->blockBoundingRect(block);
        const QRectF follower = layout->blockBoundingRect(FollowerEnd(block));
        if (PageOf(heading.top(), PageHeight()) == PageOf(follower.bottom() - 1, PageHeight()))
            continue;
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).setBlockFormat(format);  // lays the rest out again
    }
}

int CPagedDocument::PageCount() const
{
    return m_document.pageCount();
}

// Applies the same test as KeepHeadingsWithWhatFollows, after it has run, and counts the headings
// still parted from their follower; 0 means every heading shares a page with its follower.
int CPagedDocument::HeadingsAloneAtFoot() const
{
    QAbstractTextDocumentLayout* layout = m_document.documentLayout();
    int alone = 0;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        if (IsHeading(block) && block.next().isValid()
            && PageOf(layout->blockBoundingRect(block).top(), PageHeight())
                != PageOf(layout->blockBoundingRect(FollowerEnd(block)).bottom() - 1, PageHeight()))
            ++alone;
    return alone;
}

// Each page shows one page-height slice of the single long layout. The painter shifts up by page ×
// height and clips to that slice, and then the footer is drawn in the strip below. The device
// starts on its first page, so newPage is called only before the later pages.
void CPagedDocument::Paint(QPagedPaintDevice& device) const
{
    QPainter painter(&device);
    const int pages = PageCount();
    const double height = PageHeight();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        painter.save();
        painter.translate(0, -page * height);
        const QRectF visible(0, page * height, m_body.width(), height);
        painter.setClipRect(visible);
        m_document.drawContents(&painter, visible);
        painter.restore();
        // The body's face (its style sheet's sans-serif): digits of the CJK face drawn here could
        // not be read back from the PDF, so "Page 1 of 3" could be neither searched nor copied.
        QFont footerFont = m_document.defaultFont();
        footerFont.setFamilies({QStringLiteral("sans-serif")});
        painter.setFont(footerFont);
        const QString number = ToQ(FormatInserts(g_pResourceDatabase->GetText("IDS_PAGE_OF"),
                                                 {std::to_string(page + 1), std::to_string(pages)}));
        // This rectangle is the lower half of the reserved strip: with a strip 30 units high, it
        // runs from body height - 15 down to the body's bottom.
        const QRectF foot(0, m_body.height() - m_footerHeight / 2, m_body.width(), m_footerHeight / 2);
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, m_footer);
        painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, number);
    }
}

namespace {

// A4 with the margins every document of ours has.
void SetOurPage(QPdfWriter& writer)
{
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Margins are given in millimetres; the paint rectangle CPagedDocument takes is the sheet less
    // these margins.
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

// The writer lives in its own scope because the PDF is complete in bytes only after the writer is
// destroyed, so the copy is taken after the closing brace. Attachments are added before painting,
// and the title comes from the HTML's title element.
std::string Render(QTextDocument& document, const QString& footer, const std::vector<Attachment>& attachments = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        SetOurPage(writer);
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setCreator(QStringLiteral("Z9RCFG"));
        for (const Attachment& attachment : attachments)
            writer.addFileAttachment(ToQ(attachment.name), QByteArray::fromStdString(attachment.data), ToQ(attachment.mimeType));
        // Construction lays the document out and moves headings; it has to happen before Paint.
        const CPagedDocument paged(document, writer, footer);
        paged.Paint(writer);
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString ReportFooter(const ReportContents& report)
{
    return ToQ(report.title + " — " + report.modelCode);
}

}  // namespace

// Returns an in-memory PDF of the report as raw bytes in a string.
std::string ReportPdf(const ReportContents& report)
{
    QTextDocument document;
    LayoutReport(document, report);
    return Render(document, ReportFooter(report));
}

// Uses the same layout and footer as ReportPdf, painted onto the caller's device with that
// device's own page setup.
void PrintReport(const ReportContents& report, QPagedPaintDevice& device)
{
    QTextDocument document;
    LayoutReport(document, report);
    const CPagedDocument paged(document, device, ReportFooter(report));
    paged.Paint(device);
}

// A PDF writer on a throwaway buffer supplies the A4 geometry and resolution. Nothing is painted,
// so only the layout is measured, and pages receives the page count.
int ReportHeadingsAloneAtFoot(const ReportContents& report, int& pages)
{
    QTextDocument document;
    LayoutReport(document, report);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    SetOurPage(writer);
    const CPagedDocument paged(document, writer, ReportFooter(report));
    pages = paged.PageCount();
    return paged.HeadingsAloneAtFoot();
}

// The certificate has no curves. The record is attached as JSON under CertificateRecordName, and
// its SHA-256 hex goes into the HTML, so the printed hash can be checked against the attachment.
std::string CertificatePdf(const LoopCertificate& certificate, const std::string& record)
{
    QTextDocument document;
    Layout(document, CertificateHtml(certificate, Sha256Hex(record)), {});
    const QString footer = ToQ(g_pResourceDatabase->GetText("IDS_LOOPCHECK_NUMBER") + ": " + certificate.number);
    return Render(document, footer, {{CertificateRecordName(certificate), record, "application/json"}});
}

std::string CertificateRecordName(const LoopCertificate& certificate)
{
    return certificate.number + ".json";
}

// QGuiApplication takes argc by reference and keeps argv, so both live in this struct beside it
// and are declared first so that they are built before it.
struct CPdfRendering::CApp {
    int argc = 1;
    char name[10] = "z9rcfg";
    char* argv[2] = {name, nullptr};
    QGuiApplication app{argc, argv};
};

namespace {

// A program that made its own application for the rendering is no desktop session: Qt's notes
// about one (no runtime folder) would only puzzle its user.
void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Only critical and fatal messages reach stderr; debug, info and warning messages are dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

// When an application already exists, nothing is changed and m_pApp stays null; the destructor
// uses that to tell whether it installed the handler.
CPdfRendering::CPdfRendering()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    m_previousHandler = qInstallMessageHandler(QuietHandler);
    // No window is shown: nothing needs a display.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The handler and platform are set before this line because the platform is loaded while the
    // application is constructed.
    m_pApp = std::make_unique<CApp>();
    // Qt took the locale's number format; ours are "." everywhere.
    std::setlocale(LC_NUMERIC, "C");
}

// Restores the previous handler only if this object installed one; the application itself is
// destroyed afterwards, together with m_pApp.
CPdfRendering::~CPdfRendering()
{
    if (m_pApp)
        qInstallMessageHandler(m_previousHandler);
}
