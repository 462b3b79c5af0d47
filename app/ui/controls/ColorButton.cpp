/*
 * Paints a push button with a colour swatch and drop-down arrow, and runs the chooser popup it
 * owns. The palette is loaded once at construction; each choice then passes the button's colour
 * in, runs the popup and takes a colour back only on acceptance. Painting works inward from one
 * content rectangle, so the order of its offsets and deflation matters.
 */
#include "app/ui/controls/ColorButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include "platform/qt/PainterDC.h"

const COLORREF CColorButton::kPalette[16] = {
    RGB(255, 255, 255), RGB(0, 0, 0),     RGB(192, 192, 192), RGB(128, 128, 128),
    RGB(255, 0, 0),     RGB(128, 0, 0),   RGB(255, 255, 0),   RGB(128, 128, 0),
    RGB(0, 255, 0),     RGB(0, 128, 0),   RGB(0, 255, 255),   RGB(0, 128, 128),
    RGB(0, 0, 255),     RGB(0, 0, 128),   RGB(255, 0, 255),   RGB(128, 0, 128),
};

// The popup is a member that also has this button as its Qt parent. Members are destroyed before
// the base class, so it leaves the parent's child list before the base deletes its children.
CColorButton::CColorButton(QWidget* parent) : QPushButton(parent), m_popup(this)
{
    FillPalette();
}

CColorButton::~CColorButton() = default;

void CColorButton::FillPalette() { m_popup.SetPalette(std::vector<COLORREF>(std::begin(kPalette), std::end(kPalette))); }

bool CColorButton::ChooseColor()
{
    // This must come before DoModal, which places the popup by the anchor recorded here.
    m_popup.SetCurrentColor(this, m_crColor);
    if (m_popup.DoModal() != QDialog::Accepted) return false;
    m_crColor = m_popup.GetChosenColor();
    update();
    return true;
}

void CColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const bool pushed = isDown();
    const bool enabled = isEnabled();

    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= pushed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    // Right and bottom are exclusive, as the drawing below counts them.
    CRect content(0, 0, width(), height());
    // The separator, arrow, focus frame and swatch are all measured from this rectangle, so they
    // shift together when the button is down.
    if (pushed) content.OffsetRect(1, 1);
    const QPalette& pal = palette();
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor highlight = pal.color(QPalette::Light);

    // The separator left of the arrow.
    const int lineHeight = content.Height() - 8;
    if (lineHeight > 0) {
        painter.fillRect(content.right - 12, content.top + 4, 1, lineHeight, shadow);
        painter.fillRect(content.right - 11, content.top + 4, 1, lineHeight, highlight);
    }

    const int r = content.right;
    const int m = (content.top + content.bottom) / 2;
    // The first four points close a small downward triangle and the fifth runs back into its
    // middle to fill it. With r = 60 and m = 12 it spans x 51 to 55 and y 11 to 13.
    const QPoint arrow[5] = {{r - 9, m - 1}, {r - 5, m - 1}, {r - 7, m + 1}, {r - 9, m - 1}, {r - 7, m}};
    QColor penColor;
    if (enabled) {
        penColor = pal.color(QPalette::Active, QPalette::ButtonText);
        painter.setPen(penColor);
        painter.drawPolyline(arrow, 5);
    } else {
        // The disabled arrow looks engraved: a light copy one pixel down and right is drawn first,
        // then the dark arrow over it.
        QPoint moved[5];
        for (int i = 0; i < 5; ++i) moved[i] = arrow[i] + QPoint(1, 1);
        painter.setPen(highlight);
        painter.drawPolyline(moved, 5);
        penColor = shadow;
        painter.setPen(penColor);
        painter.drawPolyline(arrow, 5);
    }

    // Only now is the rectangle shrunk, because the separator and arrow count from the full edge.
    // The swatch below counts from the shrunken one: in a button 60 wide it ends at 60 - 3 - 12 =
    // 45, clear of the separator at 48.
    content.DeflateRect(3, 3);
    if (enabled && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(content.left, content.top, content.Width(), content.Height());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }

    const bool showSwatch = enabled || m_bShowDisabledSwatch;
    if (m_crColor != kNoColor && showSwatch) {
        // The swatch is outlined with the arrow's pen.
        const CRect swatch(content.left + 1, content.top + 1, content.right - 12, content.bottom - 1);
        if (!swatch.IsRectEmpty()) {
            painter.fillRect(swatch.left, swatch.top, swatch.Width(), swatch.Height(), penColor);
            // A swatch of two pixels or less in either direction has no interior and stays a solid
            // block of the outline colour.
            if (swatch.Width() > 2 && swatch.Height() > 2)
                painter.fillRect(swatch.left + 1, swatch.top + 1, swatch.Width() - 2, swatch.Height() - 2,
                                 PainterDC::ToQColor(m_crColor));
        }
    }
}
