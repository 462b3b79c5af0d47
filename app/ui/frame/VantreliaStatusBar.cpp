#include "app/ui/frame/VantreliaStatusBar.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "app/shell/MenuResources.h"
#include "app/ui/frame/MenuBuilder.h"

CVantreliaStatusBar::CVantreliaStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    for (const tagStatusPane& pane : kStatusPanes) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        if (pane.id == 0 && pane.stretch) {
            m_pPrompt = label;
            label->setMinimumWidth(pane.width);
            addWidget(label, 1);
            continue;
        }
        if (pane.border)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setFixedWidth(pane.width);
        addPermanentWidget(label);
        if (pane.id != 0)
            m_panes[pane.id] = label;
    }
    // The zoom text is right-aligned in its four-character field.
    m_panes[125]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool CVantreliaStatusBar::HasPane(UINT id) const { return m_panes.count(id) != 0; }

QLabel* CVantreliaStatusBar::GetPane(UINT id) const
{
    auto it = m_panes.find(id);
    return it == m_panes.end() ? nullptr : it->second;
}

void CVantreliaStatusBar::SetPaneText(UINT id, const std::string& text)
{
    if (QLabel* label = GetPane(id)) {
        label->setText(QString::fromStdString(text));
        label->repaint();
    }
}

std::string CVantreliaStatusBar::GetPaneText(UINT id) const
{
    QLabel* label = GetPane(id);
    return label == nullptr ? std::string() : label->text().toStdString();
}

void CVantreliaStatusBar::SetPrompt(const QString& text) { m_pPrompt->setText(text); }

QString CVantreliaStatusBar::GetPrompt() const { return m_pPrompt->text(); }

void CVantreliaStatusBar::SetPromptWidth(int width)
{
    m_nPromptWidth = width;
    m_pPrompt->setMinimumWidth(width);
}

int CVantreliaStatusBar::HitTestPopupPane(const QPoint& point, QRect* rect) const
{
    const UINT ids[2] = {124, 125};
    for (int i = 0; i < 2; ++i) {
        QLabel* label = GetPane(ids[i]);
        if (label == nullptr || !label->isVisible())
            continue;
        const QRect r = label->geometry();
        if (r.contains(point)) {
            if (rect != nullptr)
                *rect = r;
            return i;
        }
    }
    return -1;
}

void CVantreliaStatusBar::OnPaneClick(const QPoint& point)
{
    QRect r;
    const int i = HitTestPopupPane(point, &r);
    if (i < 0)
        return;
    const tagMenuItem& sub = GetStatusPopupMenu()[static_cast<std::size_t>(i)];
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    BuildMenu(menu, sub.children, [this](UINT id) {
        if (m_onCommand)
            m_onCommand(id);
    });
    if (m_onPrepareMenu)
        m_onPrepareMenu(menu);
    // The pane grown by 2 pixels left and up and 1 right and down; the menu
    // opens at its lower-left corner, so the pane stays uncovered.
    r.adjust(-2, -2, 1, 1);
    const QPoint at = mapToGlobal(QPoint(r.left(), r.bottom() + 1));
    m_pOpenPopup = menu;
    m_ptLastPopup = at;
    QObject::connect(menu, &QObject::destroyed, this, [this, menu] {
        if (m_pOpenPopup == menu)
            m_pOpenPopup = nullptr;
    });
    if (m_bModelessPopups)
        menu->popup(at);
    else
        menu->exec(at);
}

void CVantreliaStatusBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        OnPaneClick(event->position().toPoint());
        return;
    }
    QStatusBar::mousePressEvent(event);
}
