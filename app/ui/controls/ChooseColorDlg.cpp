/*
 * Runs a modal popup in which the pointer picks one of a grid of colours, or hands over to the
 * full colour dialog. The cell list and the hot cell index are the shared state: mouse moves
 * change the index, painting raises that cell, and the chosen colour is read through it after the
 * popup ends. The palette has to be set before the current colour, because the current colour is
 * searched for in it. Layout runs at the start of each modal run, so cell rectangles are empty
 * until then.
 */
#include "app/ui/controls/ChooseColorDlg.h"

#include <algorithm>

#include <QColorDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "platform/qt/PainterDC.h"

namespace {

// Cells are 23 pixels wide at a pitch of 24, leaving a one pixel gap. Four columns and the left
// border make the width 4 * 24 + 1 = 97.
constexpr int kPitch = 24;
constexpr int kColumns = 4;
constexpr int kPaletteWidth = 97;

// QRect's two-point constructor takes the last pixel inside, while CRect's right and bottom lie
// outside. A cell of 1 to 24 becomes 1 to 23, still 23 pixels wide.
QRect ToQRect(const CRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// A frame one pixel wide inside `r` (right and bottom exclusive): the top and
// left edges in one colour, the bottom and right edges in the other.
void Draw3dRect(QPainter& painter, const CRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // The top and left edges stop one pixel short, which leaves the top right and bottom left
    // corners to the second colour.
    const int w = r.Width();
    const int h = r.Height();
    painter.fillRect(r.left, r.top, w - 1, 1, topLeft);
    painter.fillRect(r.left, r.top, 1, h - 1, topLeft);
    painter.fillRect(r.right - 1, r.top, 1, h, bottomRight);
    painter.fillRect(r.left, r.bottom - 1, w, 1, bottomRight);
}

}  // namespace

CChooseColorDlg::CChooseColorDlg(QWidget* parent) : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // Cell 0 must exist from the start: setting the current colour and reading the chosen one
    // index it without a check.
    m_cells.push_back(Cell{});
    // Without tracking, moves arrive only while a button is held, and the hot cell would not
    // follow a free pointer.
    setMouseTracking(true);
    m_pSeparator = new QFrame(this);
    m_pSeparator->setObjectName(QString::number(kSeparatorId));
    m_pSeparator->setFrameShape(QFrame::HLine);
    m_pSeparator->setFrameShadow(QFrame::Sunken);
    m_pOther = new QPushButton(tr("&Other..."), this);
    m_pOther->setObjectName(QString::number(kOtherId));
    m_pOther->setAutoDefault(false);
    m_pOther->setMouseTracking(true);
    m_pOther->installEventFilter(this);
    // A press on the button already runs Other: the popup holds the pointer.
    connect(m_pOther, &QPushButton::pressed, this, [this] { OnOther(); });
    connect(m_pOther, &QPushButton::clicked, this, [this] { OnOther(); });
}

CChooseColorDlg::~CChooseColorDlg() = default;

void CChooseColorDlg::SetCurrentColor(QWidget* anchor, COLORREF color)
{
    if (anchor != nullptr) {
        const QPoint topLeft = anchor->mapToGlobal(QPoint(0, 0));
        m_rcAnchor = CRect(topLeft.x(), topLeft.y(), topLeft.x() + anchor->width(), topLeft.y() + anchor->height());
    }
    m_cells[0].color = color;
    // The search starts at 1, since cell 0 has just been given this colour and would match at
    // once. With duplicates in the palette the first one becomes hot.
    for (size_t i = 1; i < m_cells.size(); ++i) {
        if (m_cells[i].color == color) {
            m_nHotCell = static_cast<int>(i);
            m_bCustomShown = 0;
            return;
        }
    }
    m_nHotCell = 0;
    m_bCustomShown = 1;
}

void CChooseColorDlg::SetPalette(const std::vector<COLORREF>& colors)
{
    // Shrinking to one cell drops the old palette but keeps the current colour in cell 0.
    m_cells.resize(1);
    for (COLORREF color : colors) m_cells.push_back(Cell{color, CRect()});
}

void CChooseColorDlg::OnInitDialog()
{
    const int n = static_cast<int>(m_cells.size());
    // Rounds up the row count for n - 1 palette colours: 16 colours give n = 17 and 19 / 4 = 4
    // rows, 17 colours give 20 / 4 = 5.
    const int rows = (n + 2) / kColumns;
    for (int k = 1; k < n; ++k) {
        const int row = (k - 1) / kColumns;
        const int column = (k - 1) % kColumns;
        // Cell 6 lies in row 1, column 1, and gets the rectangle 25, 25, 48, 48.
        m_cells[k].rect = CRect(1 + kPitch * column, 1 + kPitch * row, 24 + kPitch * column, 24 + kPitch * row);
    }
    m_rcPalette = CRect(0, 0, kPaletteWidth, rows * kPitch + 1);
    const int b = m_rcPalette.bottom;
    m_pSeparator->setGeometry(1, b + 1, 95, 2);
    m_pOther->setGeometry(0, b + 5, 72, 24);
    m_cells[0].rect = CRect(73, b + 6, 96, b + 29);
    setFixedSize(kPaletteWidth, b + 30);

    // An empty anchor leaves the popup's position alone.
    if (!m_rcAnchor.IsRectEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const CRect usable(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
        const CPoint at = PlacePopup(m_rcAnchor, CSize(width(), height()), usable);
        move(at.x, at.y);
    }
}

CPoint CChooseColorDlg::PlacePopup(const CRect& anchor, const CSize& size, const CRect& screen)
{
    int x = anchor.left;
    // A popup that would cross the right edge is pushed back to it: with anchor left 1000, width
    // 97 and screen right 1024, x becomes 927.
    if (x + size.cx > screen.right) x = screen.right - size.cx;
    x = std::max(x, 0);
    int y = anchor.bottom;
    // With no room below, the popup sits directly above the anchor instead of covering it.
    if (y + size.cy > screen.bottom) y = anchor.top - size.cy;
    return CPoint(x, y);
}

int CChooseColorDlg::DoModal()
{
    OnInitDialog();
    m_bRunningOther = false;
    return exec();
}

COLORREF CChooseColorDlg::GetChosenColor() const
{
    // A hot cell of -1, as when the pointer was last over the button, falls back to the current
    // colour.
    if (m_nHotCell < 0 || m_nHotCell >= static_cast<int>(m_cells.size())) return m_cells[0].color;
    return m_cells[m_nHotCell].color;
}

int CChooseColorDlg::CellFromPoint(const CPoint& point) const
{
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (i == 0 && !m_bCustomShown) continue;
        if (m_cells[i].rect.PtInRect(point)) return static_cast<int>(i);
    }
    return -1;
}

bool CChooseColorDlg::IsOverOther(const QPoint& point) const { return m_pOther->geometry().contains(point); }

void CChooseColorDlg::InvalidateCell(int cell)
{
    if (cell >= 0 && cell < static_cast<int>(m_cells.size())) update(ToQRect(m_cells[cell].rect));
}

void CChooseColorDlg::SetHotCell(int cell)
{
    if (cell == m_nHotCell) return;
    // Both the old and the new cell need repainting, as one sinks and the other rises. An index of
    // -1 is ignored by InvalidateCell.
    InvalidateCell(m_nHotCell);
    m_nHotCell = cell;
    InvalidateCell(m_nHotCell);
}

void CChooseColorDlg::DrawCell(QPainter& painter, int index) const
{
    const QPalette& pal = palette();
    CRect r = m_cells[index].rect;
    if (index == m_nHotCell) {
        // Raised.
        Draw3dRect(painter, r, pal.color(QPalette::Light), pal.color(QPalette::Dark));
        // The raised frame takes one pixel from each side and the sunken one two, so a 23 pixel
        // cell shows 21 or 19 pixels of colour.
        r.DeflateRect(1, 1);
    } else {
        // A sunken well.
        Draw3dRect(painter, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        r.DeflateRect(1, 1);
        Draw3dRect(painter, r, pal.color(QPalette::Shadow), pal.color(QPalette::Midlight));
        r.DeflateRect(1, 1);
    }
    if (!r.IsRectEmpty()) painter.fillRect(ToQRect(r), PainterDC::ToQColor(m_cells[index].color));
}

void CChooseColorDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (i == 0 && !m_bCustomShown) continue;
        DrawCell(painter, static_cast<int>(i));
    }
}

void CChooseColorDlg::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Over a gap or border neither branch applies, and the last hot cell stays.
    const int cell = CellFromPoint(CPoint(p.x(), p.y()));
    if (cell != -1)
        SetHotCell(cell);
    else if (IsOverOther(p))
        SetHotCell(-1);
}

void CChooseColorDlg::mousePressEvent(QMouseEvent* event)
{
    // Presses elsewhere only wait for their release; the popup must not close.
    if (IsOverOther(event->position().toPoint())) OnOther();
}

void CChooseColorDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    const QPoint p = event->position().toPoint();
    // A release on the palette's border or between cells keeps the last hot
    // cell; with none there is no colour to take, so it cancels.
    if (m_rcPalette.PtInRect(CPoint(p.x(), p.y())) && m_nHotCell != -1)
        accept();
    else
        reject();
}

bool CChooseColorDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Moves over the button go to that child and not to mouseMoveEvent, so the hot cell is cleared
    // from here. The event is still passed on.
    if (watched == m_pOther && event->type() == QEvent::MouseMove) SetHotCell(-1);
    return QDialog::eventFilter(watched, event);
}

void CChooseColorDlg::OnOther()
{
    // One click can arrive as both pressed and clicked; the flag and the visibility test let only
    // the first open the dialog. The flag is reset by the next DoModal.
    if (m_bRunningOther || !isVisible()) return;
    m_bRunningOther = true;
    QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner != nullptr) owner->activateWindow();
    hide();
    // The dialog starts from the current colour in cell 0, whatever palette cell was hot before.
    QColorDialog dialog(PainterDC::ToQColor(m_cells[0].color), owner);
    dialog.setWindowTitle(tr("Colour"));
    if (dialog.exec() == QDialog::Accepted) {
        const QColor c = dialog.selectedColor();
        // The new colour goes into cell 0 and that cell becomes hot, so GetChosenColor returns it
        // like any palette choice.
        m_cells[0].color = RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
        m_nHotCell = 0;
        done(QDialog::Accepted);
    } else {
        done(QDialog::Rejected);
    }
}
