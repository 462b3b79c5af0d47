// The Colors page of the preferences (CColorsPage): the colours of the sheet, the grid, perforated lines and the editing marks.
#pragma once

#include <array>
#include <utility>

#include "app/ui/dialogs/PreferenceSheetPage.h"

class CColorButton;

// Dialog 202: ten colour buttons with sample pictures. A colour picked with
// a button goes into the working copy at once; the exchange only shows the
// working copy's colours. Shadow, Object and SelectObject have no button.
class CColorsPage : public CPreferenceSheetPage {
public:
    // The sample pictures' control ids and their bitmaps.
    static const std::array<std::pair<int, int>, 8> kSamples;

    CColorsPage(CPreferencePropSheet* sheet, bool inch);

    CColorButton* GetButton(int id) const;
    // The working copy's field a button edits.
    COLORREF& ColorOf(int id) const;
    // A click: the chooser, and the picked colour into the working copy.
    void OnColorButton(int id);

protected:
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
