/*
 * Shows a colour list as a grid of swatches while the list object keeps the items and does the
 * drawing. The model only reports how many rows there are, the delegate has the list paint each
 * row into an image, and mouse presses go out through the callbacks instead of into Qt's
 * selection. The view, model and delegate hold references to the same list, which must outlive
 * them. After the items change, Refresh has to run so that Qt counts the rows again.
 */
#include "output/ui/ColorListView.h"

#include <QAbstractListModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "output/ColorListCtrl.h"
#include "platform/qt/PainterDC.h"

class ColorListModel : public QAbstractListModel {
public:
    explicit ColorListModel(CCommonColorListCtrl& list) : m_list(list) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_list.GetItemCount(); }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    // The list has already changed by now; the empty reset makes the view drop its old indexes and
    // ask rowCount again.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    CCommonColorListCtrl& m_list;
};

namespace {

COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

class SwatchDelegate : public QStyledItemDelegate {
public:
    explicit SwatchDelegate(CCommonColorListCtrl& list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        const CSize s = m_list.GetSwatchSize();
        return QSize(s.cx, s.cy);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The swatch is drawn into a picture of its own and copied in, so the
        // list's painter keeps its state.
        const QRect r = option.rect;
        QImage image(r.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            // The scope ends the device context before the image is copied. The swatch is drawn
            // from 0,0, so an item at 40,20 gets to its place only through drawImage.
            PainterDC dc(&image);
            m_list.DrawItem(dc, index.row(), CRect(0, 0, r.width(), r.height()),
                            (option.state & QStyle::State_HasFocus) != 0);
        }
        painter->drawImage(r.topLeft(), image);
    }

private:
    CCommonColorListCtrl& m_list;
};

}  // namespace

CColorListView::CColorListView(CCommonColorListCtrl& list, QWidget* parent)
    : QListView(parent), m_list(list), m_pModel(new ColorListModel(list))
{
    // setModel does not take ownership, so this parent is what deletes the model with the view.
    m_pModel->setParent(this);
    setModel(m_pModel);
    setItemDelegate(new SwatchDelegate(list, this));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::NoSelection);
    setSpacing(0);
    const int dpi = logicalDpiX();
    m_list.SetResolution(dpi, logicalDpiY());
    m_list.SetSystemColors(ToColorRef(palette().color(QPalette::Button)), ToColorRef(palette().color(QPalette::Base)));
    const CSize s = m_list.GetSwatchSize();
    setGridSize(QSize(s.cx, s.cy));
}

void CColorListView::Refresh()
{
    m_list.EnableWindow(isEnabled());
    m_pModel->Reset();
    viewport()->update();
}

void CColorListView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    setFocus(Qt::MouseFocusReason);
    // -1 reports a click beside the items. The callback may refresh this view and reset the model,
    // so index is not used after it.
    if (m_onClick) m_onClick(index.isValid() ? index.row() : -1);
    viewport()->update();
}

void CColorListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && m_onDoubleClick) m_onDoubleClick(index.row());
    viewport()->update();
}

void CColorListView::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        m_list.EnableWindow(isEnabled());
        viewport()->update();
    }
}
