/*
 * Hosts a CPreviewWnd in a Qt scroll area: painting, resizing, scrolling and mouse events are
 * passed to it, and its scroll bar states are copied back onto Qt's bars. The preview is given
 * this widget as its host and the widget holds a reference to the preview, which must outlive it.
 * InitialiseDialogPreview joins a dialog's logic to the widget in a fixed order of steps.
 */
#include "output/ui/PreviewWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>

#include "output/OutputDialog.h"

#include "platform/qt/PainterDC.h"

namespace {

// The zoom cursor: a magnifier drawn here rather than taken from elsewhere.
QCursor ZoomCursor()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(QRect(3, 3, 16, 16));
    p.drawLine(17, 17, 28, 28);
    p.drawLine(7, 11, 15, 11);
    p.drawLine(11, 7, 11, 15);
    return QCursor(picture, 11, 11);
}

}  // namespace

CPreviewWidget::CPreviewWidget(CPreviewWnd& preview, QWidget* parent) : QAbstractScrollArea(parent), m_preview(preview)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt no longer clears the background, so OnPaint has to fill the whole viewport.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    m_preview.SetHost(this);
}

CPreviewWidget::~CPreviewWidget() { m_preview.SetHost(nullptr); }

void CPreviewWidget::Invalidate(bool) { viewport()->update(); }

// The state's max counts the page, while Qt's maximum is the last position the thumb can take.
// With min 0, max 99 and page 20 the range is 0 to 80; a page longer than the range leaves only
// min.
void CPreviewWidget::SyncBar(QScrollBar* bar, const ScrollBarState& state)
{
    bar->setRange(state.min, std::max(state.min, state.max - std::max(state.page - 1, 0)));
    bar->setPageStep(std::max(1, state.page));
    bar->setValue(state.pos);
}

void CPreviewWidget::ScrollBarsChanged()
{
    // Setting ranges and values can call scrollContentsBy, which would hand the logic its own
    // positions back as a user's scroll.
    m_bSyncing = true;
    const ScrollBarState& h = m_preview.GetHBar();
    const ScrollBarState& v = m_preview.GetVBar();
    setHorizontalScrollBarPolicy(h.visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v.visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    SyncBar(horizontalScrollBar(), h);
    SyncBar(verticalScrollBar(), v);
    viewport()->setCursor(m_preview.WantsZoomCursor() ? ZoomCursor() : QCursor(Qt::ArrowCursor));
    m_bSyncing = false;
}

void CPreviewWidget::paintEvent(QPaintEvent*)
{
    PainterDC dc(viewport());
    m_preview.OnPaint(dc);
}

void CPreviewWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_preview.OnSize(viewport()->width(), viewport()->height());
}

void CPreviewWidget::scrollContentsBy(int, int)
{
    if (m_bSyncing) return;
    // A drag of a thumb tracks; line and page steps arrive as values too.
    const int x = horizontalScrollBar()->value();
    const int y = verticalScrollBar()->value();
    if (x != m_preview.GetHBar().pos) m_preview.OnHScroll(SB_THUMBTRACK, x);
    if (y != m_preview.GetVBar().pos) m_preview.OnVScroll(SB_THUMBTRACK, y);
}

void CPreviewWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_pressFilter && m_pressFilter(pos, event->button() == Qt::LeftButton)) return;
    if (event->button() == Qt::LeftButton) m_preview.OnLButtonDown(pos.x(), pos.y());
}

void CPreviewWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // The last argument is true when a drag is still on but the left button is up, as when the
    // release went elsewhere.
    m_preview.OnMouseMove(pos.x(), pos.y(), !(event->buttons() & Qt::LeftButton) && m_preview.IsDragging());
}

void CPreviewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) m_preview.OnLButtonUp();
}

void InitialiseDialogPreview(CAbstractOutputDlg& dialog, CPreviewWidget& widget,
                             const std::function<void()>& initDialog)
{
    const int bar = widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The size goes in before initDialog so the logic has it while initialising; OnSize follows
    // with the viewport's inner size, without frame and bars.
    dialog.SetPreviewGeometry(CSize(widget.width(), widget.height()), bar, bar);
    if (initDialog) initDialog();
    dialog.GetPreview().OnSize(widget.viewport()->width(), widget.viewport()->height());
}
