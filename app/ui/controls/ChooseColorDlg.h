// The colour chooser popup (CChooseColorDlg): a palette of colour cells under a button, and "&Other..." for any colour.
#pragma once

#include <vector>

#include <QDialog>

#include "platform/DeviceContext.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class QFrame;
class QPushButton;

// A borderless popup of colour cells. Cell 0 is the current colour, shown
// beside "&Other..." only when the palette lacks it; cells 1 .. n - 1 are the
// palette, four to a row. The popup follows the pointer with its hot cell and
// ends with a click: released inside the palette it ends with OK and the hot
// cell, anywhere else it is cancelled.
class CChooseColorDlg : public QDialog {
public:
    struct Cell {
        COLORREF color = 0;
        CRect rect;
    };

    static constexpr int kSeparatorId = 1024;
    static constexpr int kOtherId = 1025;

    explicit CChooseColorDlg(QWidget* parent = nullptr);
    ~CChooseColorDlg() override;

    // Cell 0 takes the colour; a palette cell of exactly that colour becomes
    // the hot cell, else the custom cell does and is shown. With an anchor,
    // the popup opens at its screen rectangle.
    void SetCurrentColor(QWidget* anchor, COLORREF color);
    // The screen rectangle the popup opens under (or above).
    void SetAnchorRect(const CRect& rect) { m_rcAnchor = rect; }
    // Puts the palette in: cells 1 .. colors.size() after cell 0.
    void SetPalette(const std::vector<COLORREF>& colors);

    // Lays out, places and runs the popup; QDialog::Accepted on OK.
    int DoModal();
    // The layout and placement DoModal starts with.
    void OnInitDialog();
    // The colour of the chosen cell after OK (the current colour otherwise).
    COLORREF GetChosenColor() const;

    // Where a popup of `size` opens for an anchor rectangle on a screen of
    // `screen` (its usable area, in screen coordinates).
    static CPoint PlacePopup(const CRect& anchor, const CSize& size, const CRect& screen);
    // The cell under a client point, -1 for none (a hidden custom cell counts
    // as none).
    int CellFromPoint(const CPoint& point) const;

    std::vector<Cell> m_cells;
    int m_nHotCell = -1;
    int m_bCustomShown = 0;
    CRect m_rcPalette;
    CRect m_rcAnchor;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetHotCell(int cell);
    void InvalidateCell(int cell);
    bool IsOverOther(const QPoint& point) const;
    // "&Other...": the standard colour dialog in place of the popup.
    void OnOther();
    void DrawCell(class QPainter& painter, int index) const;

    QFrame* m_pSeparator = nullptr;
    QPushButton* m_pOther = nullptr;
    bool m_bRunningOther = false;
};
