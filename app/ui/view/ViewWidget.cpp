#include "ViewWidget.h"

#include <algorithm>
#include <cstdlib>

#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include "app/document/VantreliaDoc.h"
#include "app/shell/CommandStates.h"
#include "app/ui/symbols/SymbolDragData.h"
#include "app/ui/view/ToolCursors.h"
#include "app/view/VantreliaView.h"
#include "platform/CodePage.h"
#include "platform/qt/PainterDC.h"

namespace {

// Lines of the scroll bars' arrows, in pixels.
constexpr int kScrollLine = 16;

// A device context on the back buffer whose drawing is shown when it ends.
class ClientDC : public PainterDC {
public:
    ClientDC(QImage* image, QWidget* viewport) : PainterDC(image), m_viewport(viewport) {}
    ~ClientDC() override { m_viewport->update(); }
    ClientDC(const ClientDC&) = delete;
    ClientDC& operator=(const ClientDC&) = delete;

private:
    QWidget* m_viewport;
};

}  // namespace

CViewWidget::CViewWidget(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Input methods (Japanese, Chinese, Korean) commit their text here.
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setMouseTracking(true);
    // The view paints every pixel itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setAcceptDrops(true);
    if (const char* dpi = std::getenv("VANTRELIA_SCREEN_DPI")) m_nScreenDpiOverride = std::max(0, std::atoi(dpi));
}

CViewWidget::~CViewWidget()
{
    if (m_pView != nullptr) m_pView->SetViewHost(nullptr);
}

void CViewWidget::SetView(CVantreliaView* view)
{
    if (m_pView != nullptr) m_pView->SetViewHost(nullptr);
    m_pView = view;
    if (m_pView != nullptr) {
        m_pView->SetViewHost(this);
        m_pView->UpdateScrollSizes(m_pView->m_sizeSheet.cx, m_pView->m_sizeSheet.cy);
    }
    viewport()->update();
}

void CViewWidget::PostCommand(UINT id)
{
    // The timer belongs to the widget: a widget destroyed before the loop
    // comes round takes the command with it.
    QTimer::singleShot(0, this, [this, id] {
        if (m_commandSink) m_commandSink(id);
    });
}

CSize CViewWidget::GetClientSize() const
{
    const QSize s = viewport()->size();
    return CSize(s.width(), s.height());
}

CSize CViewWidget::GetClientSizeFor(const CSize& total) const
{
    // The room inside the frame without bars, then the bars this total
    // needs: each takes room from the other direction, so a second look
    // settles a bar that only the first one made necessary.
    const QSize full = maximumViewportSize();
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    const int fullWidth = full.width();
    const int fullHeight = full.height();
    int width = fullWidth;
    int height = fullHeight;
    for (int pass = 0; pass < 2; ++pass) {
        const bool needH = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
                           (horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded && total.cx > width);
        const bool needV = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
                           (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && total.cy > height);
        width = fullWidth - (needV ? barWidth : 0);
        height = fullHeight - (needH ? barHeight : 0);
    }
    return CSize(std::max(0, width), std::max(0, height));
}

CPoint CViewWidget::GetScrollPosition() const
{
    return CPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CViewWidget::SetScrollSizes(const CSize& total)
{
    m_sizeTotal = total;
    UpdateScrollBars();
}

void CViewWidget::UpdateScrollBars()
{
    // The ranges are those of the window as the bars of this total will
    // leave it: Qt shows or hides the bars only later, and a range worked
    // out from the present window would clamp the scroll position the view
    // asks for next.
    const CSize size = GetClientSizeFor(m_sizeTotal);
    const QSize client(size.cx, size.cy);
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(0, m_sizeTotal.cx - client.width()));
    v->setRange(0, std::max(0, m_sizeTotal.cy - client.height()));
    h->setPageStep(std::max(1, client.width()));
    v->setPageStep(std::max(1, client.height()));
    h->setSingleStep(kScrollLine);
    v->setSingleStep(kScrollLine);
}

void CViewWidget::ScrollToPosition(const CPoint& position)
{
    horizontalScrollBar()->setValue(position.x);
    verticalScrollBar()->setValue(position.y);
}

void CViewWidget::Invalidate(bool) { viewport()->update(); }

void CViewWidget::InvalidateRect(const CRect& rect, bool)
{
    CRect r = rect;
    r.NormalizeRect();
    viewport()->update(QRect(r.left, r.top, r.Width(), r.Height()));
}

int CViewWidget::GetScreenLogPixelsY() const
{
    if (m_nScreenDpiOverride > 0) return m_nScreenDpiOverride;
    const QScreen* s = screen();
    if (s == nullptr) s = QGuiApplication::primaryScreen();
    const int dpi = s != nullptr ? static_cast<int>(s->logicalDotsPerInchY() + 0.5) : 0;
    return dpi > 0 ? dpi : CSheetView::kScreenDpiWithoutWindow;
}

void CViewWidget::SetCursor(int cursorId)
{
    // Asked at every mouse move: a cursor already showing is not made again
    // (the tools' own cursors are drawn pictures).
    if (cursorId == m_nCursorId) return;
    m_nCursorId = cursorId;
    QCursor own;
    if (MakeToolCursor(cursorId, own)) {
        viewport()->setCursor(own);
        return;
    }
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (cursorId) {
    case IDC_CROSS: shape = Qt::CrossCursor; break;
    case IDC_IBEAM: shape = Qt::IBeamCursor; break;
    case IDC_WAIT: shape = Qt::WaitCursor; break;
    case IDC_SIZEALL: shape = Qt::SizeAllCursor; break;
    case IDC_SIZEWE: shape = Qt::SizeHorCursor; break;
    case IDC_SIZENS: shape = Qt::SizeVerCursor; break;
    case IDC_SIZENWSE: shape = Qt::SizeFDiagCursor; break;
    case IDC_SIZENESW: shape = Qt::SizeBDiagCursor; break;
    case IDC_PAN: shape = Qt::ClosedHandCursor; break;
    case IDC_ZOOM:
    case IDC_ZOOM_DRAG: shape = Qt::PointingHandCursor; break;
    default: break;
    }
    viewport()->setCursor(shape);
}

void CViewWidget::SetCapture()
{
    // While a button is held Qt sends every mouse event to this widget; the
    // flag tells the view that the press was its own.
    m_bCapture = true;
}

void CViewWidget::ReleaseCapture() { m_bCapture = false; }

bool CViewWidget::IsKeyDown(int virtualKey) const
{
    const Qt::KeyboardModifiers mods = m_modifiers | QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey) {
    case VK_SHIFT: return mods.testFlag(Qt::ShiftModifier);
    case VK_CONTROL: return mods.testFlag(Qt::ControlModifier);
    case VK_MENU: return mods.testFlag(Qt::AltModifier);
    default: return false;
    }
}

std::unique_ptr<DeviceContext> CViewWidget::CreateClientDC()
{
    if (m_backBuffer.isNull()) PaintBackBuffer();
    if (m_backBuffer.isNull()) return nullptr;
    auto dc = std::make_unique<ClientDC>(&m_backBuffer, viewport());
    if (!dc->IsValid()) return nullptr;
    return dc;
}

void CViewWidget::PaintBackBuffer()
{
    const QSize size = viewport()->size();
    if (size.isEmpty()) return;
    if (m_backBuffer.size() != size) m_backBuffer = QImage(size, QImage::Format_RGB32);
    if (m_pView == nullptr) {
        m_backBuffer.fill(palette().color(QPalette::Window));
        return;
    }
    PainterDC dc(&m_backBuffer);
    if (!dc.IsValid()) return;
    const CPoint scroll = GetScrollPosition();
    // Logical pixels are client pixels plus the scroll position.
    dc.SetViewportOrg(-scroll.x, -scroll.y);
    const CRect clip(scroll.x, scroll.y, scroll.x + size.width(), scroll.y + size.height());
    m_pView->OnDraw(&dc, clip);
}

void CViewWidget::paintEvent(QPaintEvent* event)
{
    // A running job draws through the view's mapping and clamp rectangle; a
    // screen paint between two pages would switch them to the screen. The
    // window shows its last image until the job is over.
    if (m_pView != nullptr && m_pView->IsPrintJobRunning()) {
        QPainter painter(viewport());
        if (!m_backBuffer.isNull())
            painter.drawImage(event->rect(), m_backBuffer, event->rect());
        else
            painter.fillRect(event->rect(), palette().color(QPalette::Window));
        return;
    }
    PaintBackBuffer();
    if (!m_backBuffer.isNull()) {
        QPainter painter(viewport());
        painter.drawImage(event->rect(), m_backBuffer, event->rect());
        return;
    }
    // No memory for the image: paint straight onto the window, flicker and all.
    if (m_pView == nullptr) return;
    PainterDC dc(viewport());
    if (!dc.IsValid()) return;
    const CPoint scroll = GetScrollPosition();
    dc.SetViewportOrg(-scroll.x, -scroll.y);
    const QSize size = viewport()->size();
    m_pView->OnDraw(&dc, CRect(scroll.x, scroll.y, scroll.x + size.width(), scroll.y + size.height()));
}

void CViewWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_pView != nullptr) {
        // Re-centres a sheet smaller than the window.
        m_pView->UpdateScrollSizes(m_pView->m_sizeSheet.cx, m_pView->m_sizeSheet.cy);
    } else {
        UpdateScrollBars();
    }
}

void CViewWidget::scrollContentsBy(int, int) { viewport()->update(); }

UINT CViewWidget::MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons.testFlag(Qt::LeftButton)) flags |= MK_LBUTTON;
    if (buttons.testFlag(Qt::RightButton)) flags |= MK_RBUTTON;
    if (buttons.testFlag(Qt::MiddleButton)) flags |= MK_MBUTTON;
    if (modifiers.testFlag(Qt::ShiftModifier)) flags |= MK_SHIFT;
    if (modifiers.testFlag(Qt::ControlModifier)) flags |= MK_CONTROL;
    return flags;
}

UINT CViewWidget::VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::KeypadModifier) && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<UINT>(VK_NUMPAD0 + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<UINT>('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<UINT>('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<UINT>(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

namespace {
CPoint ClientPoint(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return CPoint(p.x(), p.y());
}
}  // namespace

void CViewWidget::mousePressEvent(QMouseEvent* event)
{
    NoteModifiers(event->modifiers());
    NoteMouse(event);
    if (m_pView == nullptr) return;
    const UINT flags = MouseFlags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) m_pView->OnLButtonDown(flags, ClientPoint(event));
    else if (event->button() == Qt::RightButton) m_pView->OnRButtonDown(flags, ClientPoint(event));
    m_pView->OnSetCursor();
}

void CViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    NoteModifiers(event->modifiers());
    NoteMouse(event);
    if (m_pView == nullptr) return;
    const UINT flags = MouseFlags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) m_pView->OnLButtonUp(flags, ClientPoint(event));
    m_pView->OnSetCursor();
}

void CViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    NoteModifiers(event->modifiers());
    NoteMouse(event);
    if (m_pView == nullptr) return;
    const UINT flags = MouseFlags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) m_pView->OnLButtonDblClk(flags, ClientPoint(event));
    else if (event->button() == Qt::RightButton) m_pView->OnRButtonDown(flags, ClientPoint(event));
}

void CViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    NoteModifiers(event->modifiers());
    NoteMouse(event);
    if (m_pView == nullptr) return;
    // The cursor is asked for before the move is handled, as the window
    // system asks before it delivers the move.
    m_pView->OnSetCursor();
    m_pView->OnMouseMove(MouseFlags(event->buttons(), event->modifiers()), ClientPoint(event));
}

void CViewWidget::keyPressEvent(QKeyEvent* event)
{
    NoteModifiers(event->modifiers());
    if (m_pView == nullptr) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const UINT key = VirtualKey(event->key(), event->modifiers());
    const UINT flags = event->isAutoRepeat() ? kKeyRepeatFlag : 0;
    if (key != 0) m_pView->OnKeyDown(key, 1, flags);
    // Characters go to the tool in the document's code page, one byte (or
    // a double-byte pair) at a time.
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
        const std::string ansi = Utf8ToAnsi(text.toStdString());
        for (unsigned char c : ansi) m_pView->OnChar(c, 1, flags);
    } else if (key == VK_BACK || key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB) {
        m_pView->OnChar(key, 1, flags);
    }
    event->accept();
}

void CViewWidget::inputMethodEvent(QInputMethodEvent* event)
{
    // Only the committed text counts: the tools keep no composition of
    // their own, so the preedit stays with the input method's window.
    const QString text = event->commitString();
    if (m_pView != nullptr && !text.isEmpty()) {
        const std::string ansi = Utf8ToAnsi(text.toStdString());
        for (unsigned char c : ansi) m_pView->OnChar(c, 1, 0);
    }
    event->accept();
}

void CViewWidget::keyReleaseEvent(QKeyEvent* event)
{
    NoteModifiers(event->modifiers());
    if (m_pView == nullptr || event->isAutoRepeat()) return;
    const UINT key = VirtualKey(event->key(), event->modifiers());
    // A key going up was down before and is in transition.
    if (key != 0) m_pView->OnKeyUp(key, 1, 0xC000);
    event->accept();
}

// ---- what the drawing tools ask of the window

void CViewWidget::NoteMouse(const QMouseEvent* event)
{
    m_ptLastMouse = ClientPoint(event);
    m_lastButtons = event->buttons();
}

void CViewWidget::RepeatMouseMove(const CSize& offset)
{
    // The pointer counts as moved there, so that a second request (the key
    // going up again) moves it back.
    m_ptLastMouse = CPoint(m_ptLastMouse.x + offset.cx, m_ptLastMouse.y + offset.cy);
    const CPoint at = m_ptLastMouse;
    QTimer::singleShot(0, this, [this, at] {
        if (m_pView == nullptr) return;
        const UINT flags = MouseFlags(m_lastButtons, m_modifiers);
        m_pView->OnSetCursor();
        m_pView->OnMouseMove(flags, at);
        // A move of a drag, as the user's own drag moves are.
        CommandStatesChanged();
    });
}

bool CViewWidget::focusNextPrevChild(bool next)
{
    if (m_pView != nullptr) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

CPoint CViewWidget::ScreenToClient(const CPoint& screen) const
{
    const QPoint p = viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
    return CPoint(p.x(), p.y());
}

CPoint CViewWidget::GetScreenCursorPos() const
{
    if (m_screenCursorPos) return m_screenCursorPos();
    const QPoint p = QCursor::pos();
    return CPoint(p.x(), p.y());
}

void CViewWidget::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void CViewWidget::dragMoveEvent(QDragMoveEvent* event)
{
    // Other drags (files) belong to the main window.
    if (m_pView != nullptr && event->mimeData()->hasFormat(QString::fromLatin1(kSymbolMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CViewWidget::dropEvent(QDropEvent* event)
{
    tagSymbolDrag drag;
    auto* doc = m_pView != nullptr ? dynamic_cast<CVantreliaDoc*>(m_pView->GetDocument()) : nullptr;
    if (doc == nullptr || !DecodeSymbolDrag(event->mimeData(), drag)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The document adds the scroll position when it maps the client point.
    const QPoint at = event->position().toPoint() + drag.dropOffset;
    const CPoint client(at.x(), at.y());
    for (const std::string& path : drag.paths) doc->InsertSymbol(path, &client);
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}
