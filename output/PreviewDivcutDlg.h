// The tile preview ("DivCut Page"): the tiled media with the tile to cut next, before each tile of a tiled cut.
#pragma once

#include <string>

#include "output/OutputDialog.h"

// Shown before each tile of a tiled cut: the whole tiled media with every
// tile but the current one hatched, the objects as they will be cut and the
// request to load the sheet. The user cuts the tile (IDOK), skips it
// (kSkip) or stops the tiled cut (anything else). The Qt dialog shows the
// state kept here and forwards the buttons.
class CPreviewDivcutDlg : public CAbstractOutputDlg {
public:
    static constexpr int kTemplateId = 334;
    static constexpr int kSkip = 5;
    static constexpr int IDC_PREVIEW = 1310;
    static constexpr int IDC_SKIP = 1311;
    static constexpr int IDC_SHEET_TEXT = 1312;

    explicit CPreviewDivcutDlg(bool inch);

    void InitRenderer() override;
    // Preview fitted at zoom index 2, tiles laid out, the sheet text and
    // whether "Skip" is offered.
    void OnInitDialog();
    // The tiled media as the preview's content and copy area; the preview
    // and the renderer take the fit scale.
    void LayoutTiles();

    const std::string& GetSheetText() const { return m_strSheetText; }
    // "Skip" is not offered on the last tile: there is nothing left to go on to.
    bool IsSkipEnabled() const { return m_bSkipEnabled; }
    // The result "Skip" ends the dialog with.
    static int OnSkip() { return kSkip; }

    // Columns and rows of the document's tiling, 1 x 1 when untiled.
    int GetColumns() const;
    int GetRows() const;

private:
    std::string m_strSheetText = "Set Sheet";
    bool m_bSkipEnabled = true;
};
