// The colour lists as icon-mode Qt lists whose swatches the list logic paints.
#pragma once

#include <functional>

#include <QListView>

class CCommonColorListCtrl;

// An icon-mode list over a colour list's items: each item is one swatch of
// the list's size, painted by the list logic through a device context.
class CColorListView : public QListView {
public:
    explicit CColorListView(CCommonColorListCtrl& list, QWidget* parent = nullptr);
    // The items changed: rows, sizes and paint follow the list.
    void Refresh();

    // A click on an item (-1: beside the items) and a double click.
    std::function<void(int index)> m_onClick;
    std::function<void(int index)> m_onDoubleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    CCommonColorListCtrl& m_list;
    class ColorListModel* m_pModel;
};
