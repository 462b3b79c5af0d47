// The main window with mouse and key gestures on the view, for tests of the drawing tools.
#pragma once

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QToolBar>
#include <QWidget>

#include "app/settings/AppSettings.h"
#include "app/shell/CommandIds.h"
#include "app/tools/DrawTool.h"
#include "app/ui/frame/MainFrame.h"
#include "app/ui/frame/MenuBuilder.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/VantreliaView.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawText.h"
#include "tests/app_ui/ViewFrameFixture.h"

// Gestures go through the real widget of the view in the program's window,
// as a user's mouse and keyboard would send them. The view starts at a zoom
// where one pixel is 100 micrometres, with the document's origin at client
// (40, 40).
struct GestureFixture : ViewFrameFixture {
    GestureFixture()
    {
        TellModifiers(Qt::NoModifier);
        ZoomTo(0.01, CPoint(0, 0), QPoint(40, 40));
    }

    CVantreliaView* View() { return session.GetView(); }
    CViewWidget* Widget() { return session.GetWidget(); }

    // Zooms to `pixelsPerMicron` and scrolls so that the document point
    // shows at the client point.
    void ZoomTo(double pixelsPerMicron, const CPoint& doc, const QPoint& client)
    {
        CVantreliaView* view = View();
        view->SetZoomAt(0, 0, FALSE, pixelsPerMicron / view->m_dDotsPerMicron * view->m_dDisplayRatio);
        const CPoint at = view->DocToClient(doc);
        Widget()->ScrollToPosition(CPoint(at.x - client.x(), at.y - client.y()));
        ASSERT_EQ(At(doc), client);
    }
    // Scrolls the view by pixels, as the scroll bars would.
    void ScrollBy(int dx, int dy)
    {
        const CPoint scroll = View()->GetScrollPosition();
        Widget()->ScrollToPosition(CPoint(scroll.x + dx, scroll.y + dy));
    }

    // The client point of a document point, moved by (dx, dy) pixels.
    QPoint At(const CPoint& doc, int dx = 0, int dy = 0)
    {
        const CPoint logical = View()->DocToClient(doc);
        const CPoint scroll = View()->GetScrollPosition();
        return QPoint(logical.x - scroll.x + dx, logical.y - scroll.y + dy);
    }

    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods,
               const QPoint& at)
    {
        QWidget* viewport = Widget()->viewport();
        QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, buttons, mods);
        QApplication::sendEvent(viewport, &event);
    }
    void Press(const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, mods, at);
    }
    void Move(const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        Mouse(QEvent::MouseMove, Qt::NoButton, buttons, mods, at);
    }
    // A move with no button held (hovering, or between the clicks of a curve).
    void Hover(const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier) { Move(at, mods, Qt::NoButton); }
    void Release(const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, mods, at);
    }
    void Click(const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(at, mods);
        Release(at, mods);
    }
    // A click as a user makes it: the pointer comes to the place first.
    void MoveAndClick(const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Hover(at, mods);
        Click(at, mods);
    }
    void DoubleClick(const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Click(at, mods);
        Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, mods, at);
        Release(at, mods);
    }
    // Press, a first step of a few pixels, the way to `to`, release.
    void Drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(from, mods);
        Move(from + QPoint(to.x() > from.x() ? 1 : -1, 0), mods);
        Move(to, mods);
        Release(to, mods);
    }
    void RightPress(const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, mods, at);
        Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, mods, at);
    }

    // `mods` are the modifier keys held once the key has gone down or up,
    // as the window reports them: Shift going down comes with Shift held.
    void KeyDown(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, WindowSystemState(key, mods), QString(), autoRepeat);
        QApplication::sendEvent(Widget(), &event);
    }
    void KeyUp(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyRelease, key, WindowSystemState(key, mods));
        QApplication::sendEvent(Widget(), &event);
        TellModifiers(mods);
    }
    // The application keeps the modifier keys of the last key press as the
    // keys held (a desktop's window system is asked instead); a press
    // elsewhere tells it what a release left held.
    void TellModifiers(Qt::KeyboardModifiers mods)
    {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, mods);
        QApplication::sendEvent(&m_elsewhere, &event);
    }
    QWidget m_elsewhere;
    // A key event of a modifier key carries the state before the key
    // changed; the event turns it into the state after.
    static Qt::KeyboardModifiers WindowSystemState(int key, Qt::KeyboardModifiers after)
    {
        switch (key) {
        case Qt::Key_Shift: return after ^ Qt::ShiftModifier;
        case Qt::Key_Control: return after ^ Qt::ControlModifier;
        case Qt::Key_Alt: return after ^ Qt::AltModifier;
        default: return after;
        }
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        KeyDown(key, mods);
        KeyUp(key, mods);
    }
    // Lets what the window posted (repeated mouse moves, commands) run.
    void Settle() { QApplication::processEvents(); }

    // A closed box curve on the page, added as one undo step.
    CDrawCurve* AddBox(int x, int y, int w, int h)
    {
        CDrawCurve* box = NewBox(x, y, w, h);
        CDrawObjectList list;
        list.AddTail(box);
        Doc()->AttachObjects(&list);
        Doc()->EndModify(box);
        return box;
    }
    // A text 10 mm high (100 pixels) on the page, added as one undo step.
    CDrawText* AddText(const char* s, int x, int y)
    {
        CBoldTTFont* font = Doc()->GetFont("DejaVu Sans", kFontTrueType);
        EXPECT_NE(font, nullptr);
        auto* text = new CDrawText(nullptr, 0, CRect(x, y, x + 60000, y + 10000), font, 0);
        text->m_pDocument = Doc();
        text->SetTextParts(s, nullptr, nullptr);
        text->Layout(0);
        CDrawObjectList list;
        list.AddTail(text);
        Doc()->AttachObjects(&list);
        Doc()->EndModify(text);
        return text;
    }
    // Grid snapping on or off, as the Snap command sets it.
    void Snap(bool on)
    {
        if (on) app.m_settings.m_nGridType |= CSheetView::kGridSnap;
        else app.m_settings.m_nGridType &= ~CSheetView::kGridSnap;
        View()->LoadColorsAndGrid();
    }

    int UndoSteps() { return static_cast<int>(Doc()->m_undoList.size()); }
    void Undo() { Frame()->ExecuteCommand(ID_EDIT_UNDO); }
    void Redo() { Frame()->ExecuteCommand(ID_EDIT_REDO); }
    // Picks a tool with its button on the object toolbar, as a user does.
    void UseTool(UINT id)
    {
        QAction* button = ToolButton(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        button->trigger();
        Settle();
    }
    // The object toolbar's button of a command, its state brought up to date.
    QAction* ToolButton(UINT id)
    {
        Frame()->OnIdle();
        for (QAction* action : Frame()->GetObjectBar()->actions())
            if (ActionCommandId(action) == id) return action;
        return nullptr;
    }
    std::vector<CDrawObject*> Selected() { return View()->GetSelectedObjects(); }
    std::vector<CDrawObject*> PageObjects() { return View()->GetPageObjects(); }
    // The top-left corner of an object's bounds.
    static CPoint Corner(const CDrawObject* object) { return object->GetBoundRect().TopLeft(); }
};
