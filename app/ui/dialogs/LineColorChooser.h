// The Line colour command's chooser: the colour popup under the command's toolbar button.
#pragma once

#include "app/shapes/ShapeCommands.h"
#include "platform/Rect.h"

// Installs itself as the Line colour command's chooser while it lives.
class CLineColorChooserRunner : public CLineColorChooser {
public:
    CLineColorChooserRunner();
    ~CLineColorChooserRunner() override;
    CLineColorChooserRunner(const CLineColorChooserRunner&) = delete;
    CLineColorChooserRunner& operator=(const CLineColorChooserRunner&) = delete;

    BOOL ChooseColor(const COLORREF (&cells)[kCells], UINT commandId, COLORREF& chosen) override;

    // The screen rectangle of the visible toolbar button of the command in
    // the active window; empty when no such button shows.
    static CRect FindToolButtonRect(UINT commandId);

private:
    CLineColorChooser* m_pPrevious;
};
