/*
 * Prepares the tile preview from the tiling record, the paper and the current tile number.
 * OnInitDialog has the base class build the preview, then LayoutTiles widens the content to the
 * whole tiled area, and the sheet text and Skip state follow from the tile count.
 */
#include "output/PreviewDivcutDlg.h"

#include <algorithm>
#include <cstdio>

#include "drawing/DivCut.h"
#include "output/AlineOperetion.h"
#include "output/Cutler.h"
#include "output/OutputStrings.h"
#include "platform/StringTable.h"

CPreviewDivcutDlg::CPreviewDivcutDlg(bool inch) : CAbstractOutputDlg(inch) { m_nPlaceholderId = IDC_PREVIEW; }

void CPreviewDivcutDlg::InitRenderer() { SetUpRenderer(); }

int CPreviewDivcutDlg::GetColumns() const
{
    if (!m_pHost) return 1;
    const CDivCut& div = m_pHost->GetDivCut();
    // GetRows makes the same test, so both agree on what is untiled. A mixed record such as 3 x 0
    // passes it and gives 3 columns and, through std::max, 1 row.
    if (div.m_ptTiles.x <= 1 && div.m_ptTiles.y <= 1) return 1;
    return std::max(1, static_cast<int>(div.m_ptTiles.x));
}

int CPreviewDivcutDlg::GetRows() const
{
    if (!m_pHost) return 1;
    const CDivCut& div = m_pHost->GetDivCut();
    if (div.m_ptTiles.x <= 1 && div.m_ptTiles.y <= 1) return 1;
    return std::max(1, static_cast<int>(div.m_ptTiles.y));
}

void CPreviewDivcutDlg::LayoutTiles()
{
    // The copy layout and the tiled size follow the tiling record and the
    // paper; the preview shows the whole tiled media at the fit scale.
    Layout();
    m_preview.m_rcContent = CRect(0, 0, m_szTiled.cx, m_szTiled.cy);
    m_preview.m_pRenderer = m_pRenderer;
    m_preview.m_pCopyLayout = m_pCopyLayout;
    m_dScale = m_dFitScale;
    ApplyScale();
}

void CPreviewDivcutDlg::OnInitDialog()
{
    CreatePreview();
    ResetZoom();
    LayoutTiles();

    const int total = GetColumns() * GetRows();
    const int current = m_pHost && m_pHost->GetCurrentTile() ? *m_pHost->GetCurrentTile() : 1;
    EnsureOutputStrings();
    const std::string format = LoadString(IDS_LOAD_SHEET);
    char text[256];
    // The current tile fills two placeholders: with the English text, tile 2 of 6 reads "Page 2
    // (2 / 6)".
    std::snprintf(text, sizeof text, format.c_str(), static_cast<unsigned>(current), static_cast<unsigned>(current),
                  static_cast<unsigned>(total));
    m_strSheetText = text;
    m_bSkipEnabled = current != total;
}
