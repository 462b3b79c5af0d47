// The print preview window: the pages of a prepared job as the printer will print them.
#pragma once

#include <memory>

#include <QDialog>

#include "app/view/ViewPrint.h"

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

// Shows the job's pages on a page of the printer's size, each drawn by the
// view onto a device context that reports the printer's page. "Print..."
// closes the window and asks for the job to be printed; closing it ends
// the preview.
class CPrintPreviewWnd : public QDialog {
public:
    CPrintPreviewWnd(tagPreviewJob& job, QWidget* parent = nullptr);
    ~CPrintPreviewWnd() override;

    QPrintPreviewWidget* Preview() const { return m_pPreview; }
    QPushButton* PrintButton() const { return m_pPrint; }
    QPushButton* CloseButton() const { return m_pClose; }
    // The pages drawn by the last paint request.
    int PagesDrawn() const { return m_nPagesDrawn; }

private:
    void PaintPages(QPrinter* printer);

    tagPreviewJob& m_job;
    std::unique_ptr<QPrinter> m_pPrinter;
    QPrintPreviewWidget* m_pPreview;
    QPushButton* m_pPrint;
    QPushButton* m_pClose;
    QLabel* m_pPage;
    int m_nPagesDrawn = 0;
};
