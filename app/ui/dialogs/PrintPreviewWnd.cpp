/*
 * Shows a prepared print job on screen with buttons for paging, zooming and printing. The
 * constructor sets up a printer with the paper, margins and resolution of the job's metrics; the
 * preview widget then requests its pages, and PaintPages lets the job draw them one by one. The
 * job is held by reference, so it must outlive the window, and the wish to print goes back to the
 * caller in its printRequested.
 */
#include "app/ui/dialogs/PrintPreviewWnd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/InfoDC.h"
#include "platform/qt/PainterDC.h"

namespace {

// A point is 1/72 inch, so 600 dots at 300 dpi give 144 points. A dpi of zero or less gives 0
// instead of a division by zero.
double ToPoints(int dots, int dpi) { return dpi > 0 ? dots * 72.0 / dpi : 0.0; }

// Paints a preview page on the preview's printer, reporting the page of the
// job's printer so that the view lays the page out as it prints it.
class CPreviewPageDC : public PainterDC {
public:
    CPreviewPageDC(QPrinter* printer, const tagDeviceMetrics& metrics) : PainterDC(nullptr, true, true), m_metrics(metrics)
    {
        Begin(printer);
    }
    ~CPreviewPageDC() override { Finish(); }
    int GetDeviceCaps(int index) const override { return GetMetricsCaps(m_metrics, index); }

private:
    tagDeviceMetrics m_metrics;
};

}  // namespace

CPrintPreviewWnd::CPrintPreviewWnd(tagPreviewJob& job, QWidget* parent) : QDialog(parent), m_job(job)
{
    setWindowTitle(QString::fromStdString(job.title.empty() ? std::string("Print Preview") : job.title + " - Preview"));
    // A PDF printer: the preview never asks any real queue anything.
    m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_pPrinter->setOutputFormat(QPrinter::PdfFormat);
    // The view draws in the job printer's dots.
    m_pPrinter->setResolution(job.metrics.dpiX > 0 ? job.metrics.dpiX : 300);
    const tagDeviceMetrics& m = job.metrics;
    const QSizeF sheet(ToPoints(m.physWidth, m.dpiX), ToPoints(m.physHeight, m.dpiY));
    // Right and bottom margins are what the sheet has left after the offset and the printable
    // area. With physWidth 2480, offsetX 50 and horzRes 2380 the right margin is 50 dots, at 300
    // dpi 12 points.
    const QMarginsF margins(ToPoints(m.offsetX, m.dpiX), ToPoints(m.offsetY, m.dpiY),
                            ToPoints(m.physWidth - m.offsetX - m.horzRes, m.dpiX),
                            ToPoints(m.physHeight - m.offsetY - m.vertRes, m.dpiY));
    // The sheet already has its real width and height, so the orientation stays Portrait;
    // Landscape would swap the two sides.
    m_pPrinter->setPageLayout(QPageLayout(QPageSize(sheet, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                          QPageLayout::Portrait, margins, QPageLayout::Point));
    m_pPreview = new QPrintPreviewWidget(m_pPrinter.get(), this);
    connect(m_pPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) { PaintPages(printer); });
    m_pPrint = new QPushButton(QStringLiteral("&Print..."), this);
    auto* next = new QPushButton(QStringLiteral("&Next Page"), this);
    auto* previous = new QPushButton(QStringLiteral("Pre&v Page"), this);
    auto* zoomIn = new QPushButton(QStringLiteral("Zoom &In"), this);
    auto* zoomOut = new QPushButton(QStringLiteral("Zoom &Out"), this);
    m_pClose = new QPushButton(QStringLiteral("&Close"), this);
    m_pPage = new QLabel(this);
    connect(m_pPrint, &QPushButton::clicked, this, [this] {
        m_job.printRequested = true;
        accept();
    });
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::reject);
    // setCurrentPage ignores a number outside the document, so this button does nothing on the
    // last page and the previous one nothing on the first.
    connect(next, &QPushButton::clicked, this, [this] { m_pPreview->setCurrentPage(m_pPreview->currentPage() + 1); });
    connect(previous, &QPushButton::clicked, this, [this] { m_pPreview->setCurrentPage(m_pPreview->currentPage() - 1); });
    connect(zoomIn, &QPushButton::clicked, m_pPreview, [this] { m_pPreview->zoomIn(); });
    connect(zoomOut, &QPushButton::clicked, m_pPreview, [this] { m_pPreview->zoomOut(); });
    connect(m_pPreview, &QPrintPreviewWidget::previewChanged, this, [this] {
        m_pPage->setText(QStringLiteral("Page %1 of %2").arg(m_pPreview->currentPage()).arg(m_pPreview->pageCount()));
    });
    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_pPrint, next, previous, zoomIn, zoomOut, m_pClose}) bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(m_pPage);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_pPreview, 1);
    resize(720, 820);
}

CPrintPreviewWnd::~CPrintPreviewWnd() = default;

void CPrintPreviewWnd::PaintPages(QPrinter* printer)
{
    // Reset before the early return, so a job that cannot be drawn reports 0 pages and not the
    // count of an earlier request.
    m_nPagesDrawn = 0;
    if (!m_job.drawPage || m_job.metrics.dpiX <= 0) return;
    // One painter for all pages: the preview records them as one document.
    CPreviewPageDC dc(printer, m_job.metrics);
    for (UINT page = m_job.firstPage; page <= m_job.lastPage; ++page) {
        // The printer already stands on its first page, so a break comes only before the later
        // ones: pages 3 .. 5 are three drawings with two breaks.
        if (page != m_job.firstPage) printer->newPage();
        m_job.drawPage(&dc, page);
        ++m_nPagesDrawn;
        // Page numbers end at 0xFFFF, even if lastPage is larger.
        if (page == 0xFFFF) break;
    }
}
