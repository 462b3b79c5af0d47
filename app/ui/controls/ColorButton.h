// The colour button (CColorButton): a push button with a colour swatch and an arrow that opens the colour chooser.
#pragma once

#include <QPushButton>

#include "app/ui/controls/ChooseColorDlg.h"
#include "platform/DeviceContext.h"
#include "platform/Types.h"

// Shows its colour as a swatch left of a drop-down arrow; the owner calls
// ChooseColor when it is clicked. A colour of -1 (mixed colours) shows no
// swatch; a disabled button shows none either unless m_bShowDisabledSwatch.
class CColorButton : public QPushButton {
public:
    // The sixteen colours of the palette, in cell order 1 .. 16.
    static const COLORREF kPalette[16];
    static constexpr COLORREF kNoColor = static_cast<COLORREF>(-1);

    explicit CColorButton(QWidget* parent = nullptr);
    ~CColorButton() override;

    // Cells 1 .. 16 of the popup get the palette.
    void FillPalette();
    // Opens the chooser at the button with the button's colour; true when a
    // colour was chosen, which the button then shows.
    bool ChooseColor();
    CChooseColorDlg& GetPopup() { return m_popup; }

    COLORREF m_crColor = 0;
    BOOL m_bShowDisabledSwatch = FALSE;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CChooseColorDlg m_popup;
};
