#include "app/ui/view/PrintProgressWnd.h"

#include <cstdio>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "output/OutputStrings.h"
#include "platform/StringTable.h"

CPrintProgressWnd::CPrintProgressWnd(QWidget* owner) : QDialog(nullptr)
{
    // A window of its own: the main window is disabled while the job runs,
    // and a child of it would be disabled with it.
    EnsureOutputStrings();
    setWindowTitle(QString::fromStdString(LoadString(IDS_CUTTING_TITLE)));
    setObjectName("PrintProgress");
    auto* layout = new QVBoxLayout(this);
    m_pPage = new QLabel(this);
    m_pPage->setObjectName("1007");
    m_pPage->setMinimumWidth(200);
    m_pCancel = new QPushButton(tr("Cancel"), this);
    m_pCancel->setObjectName("2");
    layout->addWidget(m_pPage);
    layout->addWidget(m_pCancel, 0, Qt::AlignHCenter);
    connect(m_pCancel, &QPushButton::clicked, this, [this] { m_bCancel = true; });
    if (owner != nullptr) {
        const QRect frame = owner->frameGeometry();
        move(frame.center() - QPoint(120, 40));
    }
    show();
    QApplication::processEvents();
}

void CPrintProgressWnd::SetPage(UINT index, UINT count)
{
    char text[64];
    if (count > 0)
        std::snprintf(text, sizeof text, LoadString(IDS_PRINT_PROGRESS).c_str(), index, count);
    else
        std::snprintf(text, sizeof text, "Page %u", index);
    m_pPage->setText(QString::fromUtf8(text));
    if (m_onPage) m_onPage(*this);
}

bool CPrintProgressWnd::Poll()
{
    QApplication::processEvents();
    return m_bCancel;
}

void CPrintProgressWnd::reject()
{
    // Esc and closing the window cancel the job; the window stays until the
    // job has stopped.
    m_bCancel = true;
}
