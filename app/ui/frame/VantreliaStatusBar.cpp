/*
 * Builds the bar from the kStatusPanes table, keeps a map from pane id to label and opens a popup
 * menu when one of two panes is pressed. Pane texts are reached through that map, while the
 * stretching prompt is held apart from it. Widths follow the font: they are measured at
 * construction and again on a font or style change. A press goes from mousePressEvent to
 * OnPaneClick, which finds the pane, fills the menu and passes the chosen id to m_onCommand; both
 * callbacks may be unset.
 */
#include "app/ui/frame/VantreliaStatusBar.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "app/shell/MenuResources.h"
#include "app/ui/frame/MenuBuilder.h"

namespace {

// Room on either side of a pane's text inside its frame.
constexpr int kPaneTextPadding = 3;

// A pane of a set width whatever text it shows; a window too narrow for
// every pane cuts panes off instead of refusing to get narrower.
class CPaneLabel : public QLabel {
public:
    explicit CPaneLabel(QWidget* parent) : QLabel(parent)
    {
        // Maximum makes the size hint an upper limit: the label may shrink below it but does not
        // grow.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    }
    void SetPaneWidth(int width)
    {
        m_nWidth = width;
        // Makes the layout ask for sizeHint again; without it the old width would stay.
        updateGeometry();
    }
    QSize sizeHint() const override { return QSize(m_nWidth, QLabel::sizeHint().height()); }
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

private:
    int m_nWidth = 0;
};

}  // namespace

CVantreliaStatusBar::CVantreliaStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    for (const tagStatusPane& pane : kStatusPanes) {
        if (pane.id == 0 && pane.stretch) {
            m_pPrompt = new QLabel(this);
            m_pPrompt->setTextFormat(Qt::PlainText);
            m_pPrompt->setMinimumWidth(pane.width);
            addWidget(m_pPrompt, 1);
            continue;
        }
        auto* label = new CPaneLabel(this);
        label->setTextFormat(Qt::PlainText);
        if (pane.border)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->SetPaneWidth(pane.width);
        addPermanentWidget(label);
        // A pane with id 0 is shown but not entered in the map, so it keeps its table width and
        // cannot be reached by id.
        if (pane.id != 0)
            m_panes[pane.id] = label;
    }
    // The zoom text is right-aligned in its four-character field.
    m_panes[125]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Comes last because it walks m_panes and counts the frames set above.
    UpdatePaneWidths();
}

void CVantreliaStatusBar::UpdatePaneWidths()
{
    // Each pane is as wide as its longest text in the font it shows it in.
    for (auto& [id, label] : m_panes) {
        int widest = 0;
        const QFontMetrics metrics(label->font());
        for (const std::string& text : GetLongestPaneTexts(id))
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
        // Without a text to measure the pane keeps the width it has.
        if (widest == 0)
            continue;
        const QMargins margins = label->contentsMargins();
        const int frame = label->frameWidth();
        // The cast holds because the constructor stores only CPaneLabel objects in the map. A text
        // 60 wide with a frame of 1, contents margins of 1 on either side and no label margin
        // gives 60 + 2 + 2 + 0 + 6 = 70.
        static_cast<CPaneLabel*>(label)->SetPaneWidth(widest + 2 * frame + margins.left() + margins.right() +
                                                      2 * label->margin() + 2 * kPaneTextPadding);
    }
}

void CVantreliaStatusBar::changeEvent(QEvent* event)
{
    QStatusBar::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UpdatePaneWidths();
}

bool CVantreliaStatusBar::HasPane(UINT id) const { return m_panes.count(id) != 0; }

// Null for an unknown id; SetPaneText then does nothing and GetPaneText returns an empty text.
QLabel* CVantreliaStatusBar::GetPane(UINT id) const
{
    auto it = m_panes.find(id);
    return it == m_panes.end() ? nullptr : it->second;
}

void CVantreliaStatusBar::SetPaneText(UINT id, const std::string& text)
{
    if (QLabel* label = GetPane(id)) {
        label->setText(QString::fromStdString(text));
        // Shows the text at once, even while the caller keeps the event loop waiting.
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
    // Only a lower limit: the prompt still stretches over the room the panes leave.
    m_pPrompt->setMinimumWidth(width);
}

int CVantreliaStatusBar::HitTestPopupPane(const QPoint& point, QRect* rect) const
{
    // The order matters: OnPaneClick uses the returned index to pick the submenu.
    const UINT ids[2] = {124, 125};
    for (int i = 0; i < 2; ++i) {
        QLabel* label = GetPane(ids[i]);
        // A hidden label may still hold an old rectangle, so it must not be hit.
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
    // A pane with left 300 and bottom 19 grows to left 298 and bottom 20, so the menu opens at
    // (298, 21) in bar coordinates.
    const QPoint at = mapToGlobal(QPoint(r.left(), r.bottom() + 1));
    m_pOpenPopup = menu;
    m_ptLastPopup = at;
    // Compares first, because an older menu may be destroyed after a newer one has opened.
    QObject::connect(menu, &QObject::destroyed, this, [this, menu] {
        if (m_pOpenPopup == menu)
            m_pOpenPopup = nullptr;
    });
    // The pointer and the connection must be in place by now, since exec returns only once the
    // menu has closed.
    if (m_bModelessPopups)
        menu->popup(at);
    else
        menu->exec(at);
}

void CVantreliaStatusBar::mousePressEvent(QMouseEvent* event)
{
    // Either button is used up here, even where no popup pane lies under it.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        OnPaneClick(event->position().toPoint());
        return;
    }
    QStatusBar::mousePressEvent(event);
}
