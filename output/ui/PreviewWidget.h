// The preview window of the output dialogs as a Qt scroll area.
#pragma once

#include <functional>

#include <QAbstractScrollArea>

#include "output/PreviewWnd.h"

class CAbstractOutputDlg;

// Shows a CPreviewWnd: paints it on the viewport, keeps the scroll bars in
// step with its state and hands it the mouse. A press first goes to
// `m_pressFilter` (the dialog's zoom), which may take it.
class CPreviewWidget : public QAbstractScrollArea, public IScrollWndHost {
public:
    explicit CPreviewWidget(CPreviewWnd& preview, QWidget* parent = nullptr);
    ~CPreviewWidget() override;

    void Invalidate(bool erase) override;
    void ScrollBarsChanged() override;

    std::function<bool(QPoint pos, bool left)> m_pressFilter;
    const CPreviewWnd& GetPreview() const { return m_preview; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SyncBar(class QScrollBar* bar, const ScrollBarState& state);
    CPreviewWnd& m_preview;
    bool m_bSyncing = false;
};

// The first layout of an output dialog's preview: the dialog learns the
// widget's size and scroll bars, runs its initialisation (`initDialog`), and
// the preview window takes the viewport's size.
void InitialiseDialogPreview(CAbstractOutputDlg& dialog, CPreviewWidget& widget,
                             const std::function<void()>& initDialog);
