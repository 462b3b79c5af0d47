// The small window beside the disabled main window while a cut job is drawn.
#pragma once

#include <functional>

#include <QDialog>

#include "app/view/ViewPrint.h"

class QLabel;
class QPushButton;

// "Page n of m" and Cancel. Cancel asks the job to stop; it takes effect at
// the next page boundary or at the cut order's next progress report.
class CPrintProgressWnd : public QDialog, public IPrintProgress {
public:
    explicit CPrintProgressWnd(QWidget* owner);

    void SetPage(UINT index, UINT count) override;
    bool Poll() override;

    QPushButton* GetCancelButton() const { return m_pCancel; }
    QLabel* GetPageLabel() const { return m_pPage; }
    bool IsCancelRequested() const { return m_bCancel; }
    // Called after each page's text is shown (tests press Cancel there).
    std::function<void(CPrintProgressWnd&)> m_onPage;

protected:
    void reject() override;

private:
    QLabel* m_pPage;
    QPushButton* m_pCancel;
    bool m_bCancel = false;
};
