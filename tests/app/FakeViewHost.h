// A window for the view that records what the view asks of it.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "app/view/ViewHost.h"
#include "platform/RecordingDC.h"

// A window for the view that records what the view asks of it.
class FakeViewHost : public IViewHost {
public:
    bool HasWindow() const override { return window; }
    CSize GetClientSize() const override { return client; }
    CPoint GetScrollPosition() const override { return scroll; }
    void SetScrollSizes(const CSize& total) override { totals.push_back(total); }
    void ScrollToPosition(const CPoint& p) override { scroll = p; }
    void Invalidate(bool erase) override { wholeInvalidations.push_back(erase); }
    int GetScreenLogPixelsY() const override { return screenDpi; }
    void InvalidateRect(const CRect& rect, bool) override { invalidated.push_back(rect); }
    void SetCursor(int id) override { cursor = id; }
    void SetCapture() override { capture = true; }
    void ReleaseCapture() override { capture = false; }
    bool HasCapture() const override { return capture; }
    bool IsKeyDown(int vk) const override { return keysDown.count(vk) != 0; }
    std::unique_ptr<DeviceContext> CreateClientDC() override { return std::make_unique<RecordingDC>(); }
    void PostCommand(UINT id) override { posted.push_back(id); }
    CPoint ScreenToClient(const CPoint& p) const override { return CPoint(p.x - screenOrigin.x, p.y - screenOrigin.y); }
    CPoint GetScreenCursorPos() const override { return screenCursor; }
    CPoint GetCursorPos() const override { return cursorPos; }

    bool window = true;
    CSize client{800, 600};
    CPoint scroll;
    std::vector<CSize> totals;
    std::vector<bool> wholeInvalidations;
    std::vector<CRect> invalidated;
    int screenDpi = 72;
    int cursor = 0;
    bool capture = false;
    std::set<int> keysDown;
    std::vector<UINT> posted;
    // Where the client area's corner and the pointer are on the screen.
    CPoint screenOrigin{300, 200};
    CPoint screenCursor{340, 260};
    CPoint cursorPos;
};
