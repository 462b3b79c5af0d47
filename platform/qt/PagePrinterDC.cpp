/*
 * Turns a print job into a PDF held in memory and submits it to the queue when the document ends.
 * StartDoc creates the buffer and the writer and lays out the sheet from the device metrics. The
 * first StartPage begins the inherited painter on that writer, later ones add pages, and EndDoc
 * ends the painter, takes the bytes and submits them. An existing writer is the mark of a job in
 * progress: StartDoc fails while there is one, and the other job calls fail without one.
 */
#include "PagePrinterDC.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

#include "platform/PrintSystem.h"

namespace {

constexpr double kPointsPerInch = 72.0;

// 600 dots at 300 dpi give 600 * 72 / 300 = 144 points; a dpi of zero or less gives 0 instead of a
// division by zero.
double ToPoints(int dots, int dpi) { return dpi > 0 ? dots * kPointsPerInch / dpi : 0.0; }

}  // namespace

PagePrinterDC::PagePrinterDC(std::string printerName, const tagDeviceMetrics& metrics, HGLOBAL devMode)
    : PainterDC(nullptr, true, false),
      m_printerName(std::move(printerName)),
      m_metrics(metrics),
      m_devMode(devMode ? GlobalCopy(devMode->data(), devMode->size()) : nullptr)
{
}

PagePrinterDC::~PagePrinterDC() { Close(); }

void PagePrinterDC::Close()
{
    // The order matters: the painter ends while its writer still exists, and the writer goes
    // before the buffer it writes to.
    Finish();
    m_writer.reset();
    m_buffer.reset();
}

int PagePrinterDC::GetDeviceCaps(int index) const { return GetMetricsCaps(m_metrics, index); }

int PagePrinterDC::StartDoc(const std::string& docName)
{
    if (m_writer) return SP_ERROR;
    tagPrinterInfo2 info;
    if (!GetPrintSystem().GetPrinter(m_printerName, info) || !info.accepting) return SP_ERROR;
    if (m_metrics.dpiX <= 0 || m_metrics.physWidth <= 0 || m_metrics.physHeight <= 0) return SP_ERROR;
    m_title = docName;
    m_pages = 0;
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(m_buffer.get());
    m_writer->setTitle(QString::fromStdString(docName));
    m_writer->setCreator(QStringLiteral("Vantrelia"));
    m_writer->setResolution(m_metrics.dpiX);
    const QSizeF sheet(ToPoints(m_metrics.physWidth, m_metrics.dpiX), ToPoints(m_metrics.physHeight, m_metrics.dpiY));
    // The right and bottom margins are what the offset and the printable size leave of the sheet:
    // 2480 dots with an offset of 50 and 2380 printable leave 50.
    const QMarginsF margins(ToPoints(m_metrics.offsetX, m_metrics.dpiX), ToPoints(m_metrics.offsetY, m_metrics.dpiY),
                            ToPoints(m_metrics.physWidth - m_metrics.offsetX - m_metrics.horzRes, m_metrics.dpiX),
                            ToPoints(m_metrics.physHeight - m_metrics.offsetY - m_metrics.vertRes, m_metrics.dpiY));
    m_writer->setPageLayout(QPageLayout(QPageSize(sheet, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                        QPageLayout::Portrait, margins, QPageLayout::Point));
    return 1;
}

int PagePrinterDC::StartPage()
{
    if (!m_writer) return SP_ERROR;
    // The painter begins on the first page; every later page is a new one.
    if (m_pages == 0) {
        if (!Begin(m_writer.get())) return SP_ERROR;
    } else if (!m_writer->newPage()) {
        return SP_ERROR;
    }
    ++m_pages;
    return 1;
}

int PagePrinterDC::EndPage() { return m_writer ? 1 : SP_ERROR; }

int PagePrinterDC::EndDoc()
{
    if (!m_writer) return SP_ERROR;
    // A job without pages still prints one empty sheet, as a driver would.
    if (m_pages == 0 && !Begin(m_writer.get())) {
        Close();
        return SP_ERROR;
    }
    Finish();
    // The PDF is complete only once the painter has ended. The bytes are held here because Close
    // destroys the buffer before the job is submitted.
    const QByteArray pdf = m_buffer->data();
    Close();
    const int job = GetPrintSystem().SubmitJob(m_printerName, m_title, kPdfFormat,
                                               std::string(pdf.constData(), static_cast<std::size_t>(pdf.size())),
                                               m_devMode);
    return job > 0 ? job : SP_ERROR;
}

int PagePrinterDC::AbortDoc()
{
    if (!m_writer) return SP_ERROR;
    Close();
    return 1;
}

void InstallPagePrinting()
{
    SetPagePrinterFactory([](const std::string& printerName, const tagDeviceMetrics& metrics, const HGLOBAL& devMode) {
        return std::unique_ptr<DeviceContext>(new PagePrinterDC(printerName, metrics, devMode));
    });
}
