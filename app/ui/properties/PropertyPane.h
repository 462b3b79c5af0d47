// The dockable property pane that hosts one pane dialog.
#pragma once

#include <QDockWidget>
#include <QSize>

#include "app/properties/PropertyPaneLink.h"
#include "platform/Types.h"

class CPropertyController;
class CPropertyPaneDialog;

// A docked pane of the main window. It makes its dialog when it is made,
// hands it the controller, forwards the controller's refresh and unit to it
// and gives it the focus with the pane's own.
class CPropertyPane : public QDockWidget, public IPropertyPane {
public:
    // `inch` is the length unit the dialog starts with.
    explicit CPropertyPane(bool inch, QWidget* parent = nullptr);
    ~CPropertyPane() override;

    // Makes the dialog (CreateDialogObject); FALSE leaves the pane empty.
    BOOL Create();
    void SetController(CPropertyController* controller);
    CPropertyController* GetController() const { return m_pController; }
    CPropertyPaneDialog* GetDialog() const { return m_pDialog; }

    // The caption from the string of GetCaptionStringId.
    virtual void SetCaption();
    virtual CPropertyPaneDialog* CreateDialogObject() { return nullptr; }
    virtual UINT GetCaptionStringId() const { return 0; }

    // The size the pane takes when it first floats on its own; docked, it
    // starts this wide (docked left or right) or this high (top or bottom).
    void SetDefaultSize(const QSize& size) { m_defaultSize = size; }
    QSize GetDefaultSize() const { return m_defaultSize; }

    // IPropertyPane.
    void Update() override;
    void SetUnit(BOOL inch) override;
    bool IsPaneVisible() const override;
    void ShowPane(bool activate) override;

protected:
    void focusInEvent(QFocusEvent* event) override;

    bool m_bInch;

private:
    CPropertyController* m_pController = nullptr;
    CPropertyPaneDialog* m_pDialog = nullptr;
    QSize m_defaultSize;
    bool m_bHasFloated = false;
};
