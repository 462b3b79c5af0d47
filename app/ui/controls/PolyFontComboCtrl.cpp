/*
 * Shows a font list in a Qt combo box and paints its entries through the list's own DrawItem. The
 * list holds the entries and the selection, and Reload copies their texts into the combo box, so
 * both use the same row numbers. Drop-down rows reach PaintItem through the delegate, the closed
 * field through paintEvent, and both end in a CQtItemPainter. In return the list asks this widget
 * for font height, text width and scroll bar width.
 */
#include "app/ui/controls/PolyFontComboCtrl.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "app/ui/controls/FontTypeImages.h"
#include "platform/CodePage.h"

namespace {

QColor FromColorRef(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ToColorRef(const QColor& c)
{
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

// DrawItem's drawing calls on a QPainter with the widget's palette and font.
class CQtItemPainter : public IFontItemPainter {
public:
    // Keeps references only, so the painter, widget and icon strip must outlive it; PaintItem
    // makes one for each entry it draws.
    CQtItemPainter(QPainter& painter, const QWidget& widget, const QPixmap& icons)
        : m_painter(painter), m_widget(widget), m_icons(icons)
    {
    }

    COLORREF GetSysColor(int index) override
    {
        const QPalette& pal = m_widget.palette();
        switch (index) {
        case COLOR_WINDOW: return ToColorRef(pal.color(QPalette::Active, QPalette::Base));
        case COLOR_HIGHLIGHT: return ToColorRef(pal.color(QPalette::Active, QPalette::Highlight));
        case COLOR_HIGHLIGHTTEXT: return ToColorRef(pal.color(QPalette::Active, QPalette::HighlightedText));
        case COLOR_GRAYTEXT: return ToColorRef(pal.color(QPalette::Disabled, QPalette::Text));
        // Any other index gets the normal text colour.
        default: return ToColorRef(pal.color(QPalette::Active, QPalette::Text));
        }
    }

    void DrawIcon(int icon, const CPoint& at, bool selected) override
    {
        // The icons lie side by side in square cells, so icon 2 starts at twice the cell width.
        const QRect source(icon * kFontTypeIconWidth, 0, kFontTypeIconWidth, kFontTypeIconWidth);
        m_painter.drawPixmap(QPoint(at.x, at.y), m_icons, source);
        if (selected) {
            // The focus blend: a quarter of the highlight over the icon's own pixels.
            QPixmap tinted = m_icons.copy(source);
            QPainter tint(&tinted);
            // SourceAtop keeps the alpha of the icon's pixels, so the tint colours the drawn shape
            // and leaves its transparent surroundings clear.
            tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            QColor highlight = m_widget.palette().color(QPalette::Active, QPalette::Highlight);
            highlight.setAlpha(64);
            tint.fillRect(tinted.rect(), highlight);
            tint.end();
            m_painter.drawPixmap(QPoint(at.x, at.y), tinted);
        }
    }

    void DrawText(const CPoint& at, const std::string& text, COLORREF color, const COLORREF* background) override
    {
        // List texts are in the ANSI code page and must become UTF-8 before Qt reads them;
        // GetTextWidth converts likewise, so measured and drawn widths agree.
        const QString s = QString::fromStdString(AnsiToUtf8(text));
        const QFontMetrics fm(m_widget.font());
        if (background != nullptr) {
            m_painter.fillRect(QRect(at.x, at.y, fm.horizontalAdvance(s), fm.height()), FromColorRef(*background));
        }
        m_painter.setFont(m_widget.font());
        m_painter.setPen(FromColorRef(color));
        // Qt places text by its baseline while `at` is the top left corner, hence the added
        // ascent.
        m_painter.drawText(QPoint(at.x, at.y + fm.ascent()), s);
    }

private:
    QPainter& m_painter;
    const QWidget& m_widget;
    const QPixmap& m_icons;
};

}  // namespace

// Draws the entries of the drop-down list.
class CPolyFontComboCtrl::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(CPolyFontComboCtrl& combo) : QStyledItemDelegate(&combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        // The list's own background; the entry colours only its text's extent.
        painter->fillRect(option.rect, option.palette.color(QPalette::Active, QPalette::Base));
        m_combo.PaintItem(*painter, index.row(), option.rect, selected);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The default hint supplies the width; the list's item height replaces the height only
        // when it is positive.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int height = m_combo.List().GetItemHeight();
        if (height > 0) size.setHeight(height);
        return size;
    }

private:
    CPolyFontComboCtrl& m_combo;
};

CPolyFontComboCtrl::CPolyFontComboCtrl(QWidget* parent) : QComboBox(parent)
{
    // The list measures through this widget from here on, so this comes before any fonts are
    // filled in.
    m_list.SetMeasure(this);
    setItemDelegate(new Delegate(*this));
    // Carries a choice made in the combo box over to the list. Code that changes the combo box to
    // match the list blocks signals, so that it does not come back through here.
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) { m_list.SetCurSel(index); });
}

// The list is a member and outlives this body, so it lets go of the widget first.
CPolyFontComboCtrl::~CPolyFontComboCtrl() { m_list.SetMeasure(nullptr); }

BOOL CPolyFontComboCtrl::FillFonts(int flags)
{
    const BOOL ok = m_list.FillFonts(flags);
    // Runs whatever FillFonts returned, so the rows match what the list now holds.
    Reload();
    return ok;
}

BOOL CPolyFontComboCtrl::CreateTypeImages()
{
    if (!m_list.CreateTypeImages()) return FALSE;
    // The delegate and paintEvent draw from this pixmap, which stays null until the list has made
    // its own images.
    m_typeImages = LoadFontTypeImages();
    Reload();
    return TRUE;
}

int CPolyFontComboCtrl::SelectFont(const char* face, UINT flags)
{
    const int index = m_list.SelectFont(face, flags);
    // The list has already selected the entry, so only the display has to follow. No
    // currentIndexChanged reaches other listeners either.
    const QSignalBlocker block(this);
    setCurrentIndex(index);
    update();
    return index;
}

void CPolyFontComboCtrl::Reload()
{
    // Without the block, clear() would report index -1 and the first addItem index 0, and the
    // list's selection would be overwritten before GetCurSel reads it below.
    const QSignalBlocker block(this);
    clear();
    for (int i = 0; i < m_list.GetCount(); ++i) addItem(QString::fromStdString(AnsiToUtf8(m_list.GetLBText(i))));
    setCurrentIndex(m_list.GetCurSel());
    view()->setMinimumWidth(m_list.GetDroppedWidth());
    update();
}

void CPolyFontComboCtrl::PaintItem(QPainter& painter, int index, const QRect& rect, bool selected) const
{
    tagFontItemDraw item;
    item.itemID = index;
    // QRect's right() and bottom() name the last pixel inside, while CRect ends one past it: left
    // 10 and width 20 give right() 29 and a CRect right of 30.
    item.rcItem = CRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
    item.selected = selected;
    item.disabled = !isEnabled();
    CQtItemPainter itemPainter(painter, *this, m_typeImages);
    m_list.DrawItem(item, itemPainter);
}

void CPolyFontComboCtrl::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws just the frame and arrow; text and icon are left to PaintItem.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The selection field shows the current entry the way the list does;
    // with the focus it is drawn selected.
    PaintItem(painter, m_list.GetCurSel(), field, hasFocus());
}

void CPolyFontComboCtrl::showPopup()
{
    // Asked for again at each opening, as the list may have changed since the last Reload.
    view()->setMinimumWidth(m_list.GetDroppedWidth());
    QComboBox::showPopup();
}

int CPolyFontComboCtrl::GetFontHeight() { return QFontMetrics(font()).height(); }

int CPolyFontComboCtrl::GetTextWidth(const std::string& text)
{
    return QFontMetrics(font()).horizontalAdvance(QString::fromStdString(AnsiToUtf8(text)));
}

int CPolyFontComboCtrl::GetVScrollWidth() { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }
