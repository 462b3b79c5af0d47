// The Qt widget that shows the document view and forwards its events.
#pragma once

#include <functional>
#include <memory>

#include <QAbstractScrollArea>
#include <QImage>

#include "app/view/ViewHost.h"

class CVantreliaView;

// The window of the document view. It paints the view off-screen into an
// image and shows it, forwards mouse and key input with the Windows flag and
// key values the view works with, keeps the mouse capture and the cursor
// the view asks for, and scrolls as the view's total size requires.
class CViewWidget : public QAbstractScrollArea, public IViewHost {
public:
    explicit CViewWidget(QWidget* parent = nullptr);
    ~CViewWidget() override;

    // Shows `view`, which must outlive the widget or be detached with null.
    void SetView(CVantreliaView* view);
    CVantreliaView* GetView() const { return m_pView; }
    // Screen resolution used instead of the screen's (tests); 0 uses the screen.
    void SetScreenDpiOverride(int dpi) { m_nScreenDpiOverride = dpi; }
    // The image of the last paint.
    const QImage& GetBackBuffer() const { return m_backBuffer; }
    // Paints the view into the back buffer now, as a paint event would.
    void PaintBackBuffer();
    int GetCursorId() const { return m_nCursorId; }

    // IViewHost.
    bool HasWindow() const override { return true; }
    CSize GetClientSize() const override;
    CSize GetClientSizeFor(const CSize& total) const override;
    CPoint GetScrollPosition() const override;
    void SetScrollSizes(const CSize& total) override;
    void ScrollToPosition(const CPoint& position) override;
    void Invalidate(bool erase) override;
    int GetScreenLogPixelsY() const override;
    void InvalidateRect(const CRect& rect, bool erase) override;
    void SetCursor(int cursorId) override;
    void SetCapture() override;
    void ReleaseCapture() override;
    bool HasCapture() const override { return m_bCapture; }
    bool IsKeyDown(int virtualKey) const override;
    std::unique_ptr<DeviceContext> CreateClientDC() override;
    // Runs the command through the sink once control is back in the event
    // loop; dropped when the widget is gone by then or has no sink.
    void PostCommand(UINT id) override;
    // Where posted commands go (the session routes them to the frame).
    void SetCommandSink(std::function<void(UINT)> sink) { m_commandSink = std::move(sink); }

    // ---- what the drawing tools ask of the window
    CPoint GetCursorPos() const override { return m_ptLastMouse; }
    void RepeatMouseMove(const CSize& offset) override;
    void SetFocus() override { setFocus(Qt::OtherFocusReason); }
    CPoint ScreenToClient(const CPoint& screen) const override;
    // QCursor::pos(), or what a test puts in its place.
    CPoint GetScreenCursorPos() const override;
    std::function<CPoint()> m_screenCursorPos;

    // Windows values of Qt input. Keypad digits are the keypad's own keys.
    static UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    static UINT VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // What an input method commits reaches the tool as typed characters.
    void inputMethodEvent(QInputMethodEvent* event) override;
    // Tab belongs to the tools (it walks the objects), not to the focus chain.
    bool focusNextPrevChild(bool next) override;
    // Symbols dragged from the symbol pane are inserted where they are let go.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void UpdateScrollBars();
    void NoteModifiers(Qt::KeyboardModifiers modifiers) { m_modifiers = modifiers; }
    // Where the pointer was and which buttons were held at a mouse event.
    void NoteMouse(const QMouseEvent* event);

    CVantreliaView* m_pView = nullptr;
    QImage m_backBuffer;
    CSize m_sizeTotal;
    int m_nScreenDpiOverride = 0;
    int m_nCursorId = 0;
    bool m_bCapture = false;
    Qt::KeyboardModifiers m_modifiers;
    CPoint m_ptLastMouse;
    Qt::MouseButtons m_lastButtons;
    std::function<void(UINT)> m_commandSink;
};
