#include "app/ui/properties/PropertyPane.h"

#include <QFocusEvent>
#include <QScrollArea>
#include <QString>

#include "app/ui/properties/PropertyPaneDialog.h"
#include "platform/StringTable.h"

CPropertyPane::CPropertyPane(bool inch, QWidget* parent) : QDockWidget(parent), m_bInch(inch)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt floats a pane at the size it had in its dock, which for a tab of
    // the tabbed group is rarely a size that fits its dialog.
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (!floating || m_bHasFloated || m_defaultSize.isEmpty()) return;
        m_bHasFloated = true;
        resize(m_defaultSize);
    });
}

CPropertyPane::~CPropertyPane() = default;

BOOL CPropertyPane::Create()
{
    m_pDialog = CreateDialogObject();
    if (m_pDialog == nullptr) {
        // A pane without a dialog stays empty but still docks.
        setWidget(new QWidget(this));
        return FALSE;
    }
    m_pDialog->SetController(m_pController);
    // A pane smaller than its dialog scrolls instead of holding the main
    // window at the dialog's size.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_pDialog);
    setWidget(scroll);
    return TRUE;
}

void CPropertyPane::SetController(CPropertyController* controller)
{
    m_pController = controller;
    if (m_pDialog != nullptr) m_pDialog->SetController(controller);
}

void CPropertyPane::SetCaption() { setWindowTitle(QString::fromStdString(LoadString(GetCaptionStringId()))); }

void CPropertyPane::Update()
{
    if (m_pDialog != nullptr) m_pDialog->UpdateFromSelection();
}

void CPropertyPane::SetUnit(BOOL inch)
{
    if (m_pDialog != nullptr) m_pDialog->SetUnit(inch);
}

bool CPropertyPane::IsPaneVisible() const { return isVisible(); }

void CPropertyPane::ShowPane(bool activate)
{
    show();
    if (activate) raise();
}

void CPropertyPane::focusInEvent(QFocusEvent* event)
{
    QDockWidget::focusInEvent(event);
    if (m_pDialog != nullptr) m_pDialog->setFocus(event->reason());
}
