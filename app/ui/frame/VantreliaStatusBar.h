// The main window's status bar with its panes and pane menus.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <QStatusBar>

#include "app/shell/StatusPanes.h"
#include "platform/Types.h"

class QLabel;
class QMenu;

// The status bar: the prompt pane and the panes of cursor, centre, size, grid
// and zoom. A press on the grid or zoom pane opens the Grid or Zoom menu
// right under the pane; what is chosen goes to the command route.
class CVantreliaStatusBar : public QStatusBar, public IStatusPanes {
public:
    explicit CVantreliaStatusBar(QWidget* parent = nullptr);

    // IStatusPanes.
    bool HasPane(UINT id) const override;
    void SetPaneText(UINT id, const std::string& text) override;
    std::string GetPaneText(UINT id) const;
    QLabel* GetPane(UINT id) const;

    // The prompt pane (index 0) and its width.
    void SetPrompt(const QString& text);
    QString GetPrompt() const;
    void SetPromptWidth(int width);
    int GetPromptWidth() const { return m_nPromptWidth; }

    // 0 for the grid pane, 1 for the zoom pane, -1 elsewhere; the pane's
    // rectangle (bar coordinates) when asked.
    int HitTestPopupPane(const QPoint& point, QRect* rect) const;
    // Opens the popup of the pane under the point, if any.
    void OnPaneClick(const QPoint& point);

    // Where chosen commands go.
    std::function<void(UINT)> m_onCommand;
    // Lets the popup's items be enabled and checked before it shows.
    std::function<void(QMenu*)> m_onPrepareMenu;
    // The popup last opened (tests may close it); null when none is open.
    QMenu* GetOpenPopup() const { return m_pOpenPopup; }
    // Where the last popup was asked to open (global), before the desktop
    // moves it to fit the screen.
    QPoint GetLastPopupPoint() const { return m_ptLastPopup; }
    // Opens popups without blocking (tests).
    bool m_bModelessPopups = false;

    // Sizes every pane to its longest text in the bar's present font.
    void UpdatePaneWidths();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QLabel* m_pPrompt = nullptr;
    int m_nPromptWidth = 1;
    std::map<UINT, QLabel*> m_panes;
    QMenu* m_pOpenPopup = nullptr;
    QPoint m_ptLastPopup;
};
