/*
 * Holds the logic of the output dialog: it lays out the media, scales and zooms the preview, keeps
 * the two colour lists and decides whether output may go ahead. Initialisation copies the objects
 * and connects the shared renderer; opening the dialog then builds the preview and the colour
 * lists and reads the device. Later changes to the colours or the line kind go to both renderer
 * and host, after which the origin is recomputed and the preview marked dirty. The host, paper and
 * copy-layout pointers may be null and are tested before use.
 */
#include "output/OutputDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drawing/DivCut.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawObject.h"
#include "output/AlineOperetion.h"
#include "output/AppPrinter.h"
#include "output/CutterModels.h"
#include "output/Cutler.h"
#include "output/OutputStrings.h"
#include "output/PrintCutInfo.h"
#include "output/Printer.h"
#include "output/PrintinfoOperation.h"
#include "output/RemoteApiRegistry.h"
#include "platform/DeviceCapabilities.h"
#include "platform/MathUtil.h"
#include "platform/PrintSystem.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

namespace {

constexpr int kPreviewMargin = 10;  // pixels around the page in the preview

// For inches MulDiv rounds to four decimals: 250 micrometres give 98, shown as 0.0098, while in
// millimetres they show as 0.25. The format drops trailing zeros, so 25400 shows as 1 inch.
std::string FormatLength(int value, bool inch)
{
    const double shown = inch ? MulDiv(value, 10000, 25400) / 10000.0 : value / 1000.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", shown);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// CAbstractOutputDlg

CAbstractOutputDlg::CAbstractOutputDlg(bool inch) : m_bInch(inch) { EnsureOutputStrings(); }

// The renderer is set up last because it takes m_objects and asks the host for the output
// selection. The margins given here hold until Layout finds a paper-info object, whose own margins
// replace them.
void CAbstractOutputDlg::Init(CAlineOperetion* copyLayout, CPrintinfoOperation* paperInfo,
                              const CDrawObjectList* pageObjects, IOutputDialogHost* host, const CRect& margins,
                              int copyCount, int copyGap, int copyOrder)
{
    m_pHost = host;
    m_objects.RemoveAll();
    if (pageObjects) {
        POSITION pos = pageObjects->GetHeadPosition();
        while (pos) m_objects.AddTail(pageObjects->GetNextObject(pos));
        // Group frames have no paths of their own; their members are listed.
        std::unique_ptr<CDrawObjectList> groups(pageObjects->GetGroups());
        if (groups) m_objects.RemoveObjects(groups.get());
    }
    m_pCopyLayout = copyLayout;
    m_pPaperInfo = paperInfo;
    if (m_pCopyLayout) m_pCopyLayout->Reset();
    if (m_pPaperInfo) m_pPaperInfo->Reset();
    m_rcMargins = margins;
    m_nCopyCount = copyCount;
    m_nCopyGap = copyGap;
    m_nCopyOrder = copyOrder;
    InitRenderer();
}

// Layout runs first because it refreshes the tiled size and the margins. A 210000 by 297000 sheet
// with insets of 5000 and no margins leaves 200000 by 287000. The room stored in the copy layout
// lasts until the next Layout call, which sets it back to the whole sheet.
CSize CAbstractOutputDlg::GetUsableArea(int insetX, int insetY)
{
    Layout();
    const int width = m_szTiled.cx - 2 * insetX - m_rcMargins.left - m_rcMargins.right;
    const int height = m_szTiled.cy - 2 * insetY - m_rcMargins.top - m_rcMargins.bottom;
    if (m_pCopyLayout) {
        m_pCopyLayout->m_rcMedia = CRect(0, 0, m_szTiled.cx, m_szTiled.cy);
        m_pCopyLayout->m_rcRoom = CRect(0, 0, width, height);
        m_pCopyLayout->m_rcMargins = m_rcMargins;
    }
    return CSize(width, height);
}

// Works out the size of the joined sheet, then the placement of the copies on it. Without a
// paper-info object the media size stays as it was; without a host there is one tile and no
// overlap.
void CAbstractOutputDlg::Layout()
{
    if (m_pPaperInfo) {
        const CAppPrinter& printer = GetAppPrinter();
        const CSize paper = m_pPaperInfo->GetPaperSize(printer.GetDevMode(), printer.GetDevNames());
        m_nMediaWidth = paper.cx;
        m_nMediaHeight = paper.cy;
        m_rcMargins = m_pPaperInfo->m_rcMargins;
    }
    int columns = 1, rows = 1, overlapX = 0, overlapY = 0;
    if (m_pHost) {
        const CDivCut& div = m_pHost->GetDivCut();
        if (div.m_ptTiles.x > 1 || div.m_ptTiles.y > 1) {
            columns = std::max(1, static_cast<int>(div.m_ptTiles.x));
            rows = std::max(1, static_cast<int>(div.m_ptTiles.y));
        }
        overlapX = div.m_ptOverlap.x;
        overlapY = div.m_ptOverlap.y;
    }
    // Neighbouring tiles share the overlap: 3 columns of 210000 with an overlap of 10000 give
    // 630000 - 20000 = 610000. With one column the overlap drops out.
    m_szTiled = CSize(columns * m_nMediaWidth - (columns - 1) * overlapX, rows * m_nMediaHeight - (rows - 1) * overlapY);
    if (m_pCopyLayout) {
        m_pCopyLayout->m_rcMedia = CRect(0, 0, m_szTiled.cx, m_szTiled.cy);
        m_pCopyLayout->m_rcRoom = CRect(0, 0, m_szTiled.cx, m_szTiled.cy);
        CRect bounds(0, 0, 0, 0);
        if (!m_objects.IsEmpty()) m_objects.GetBoundRect(bounds);
        m_pCopyLayout->Compute(bounds.left, bounds.top, bounds.right, bounds.bottom, m_nCopyOrder, m_nCopyCount,
                               m_nCopyGap);
    }
}

// Layout must come before FitScale, which divides by the tiled size. The preview keeps the address
// of the host's tile data, so the host has to outlive its use.
void CAbstractOutputDlg::CreatePreview()
{
    if (m_pHost) {
        m_preview.m_pDivCut = &m_pHost->GetDivCut();
        m_preview.m_pCurrentTile = m_pHost->GetCurrentTile();
        m_preview.m_nDeviceFlags = m_pHost->GetDeviceFlags();
    }
    Layout();
    m_preview.m_rcContent = CRect(0, 0, m_szTiled.cx, m_szTiled.cy);
    m_preview.m_pCopyLayout = m_pCopyLayout;
    m_preview.m_pRenderer = m_pRenderer;
    m_dScale = FitScale();
    ApplyScale();
}

void CAbstractOutputDlg::SetPreviewGeometry(CSize outer, int vScrollWidth, int hScrollHeight)
{
    m_szPreviewOuter = outer;
    m_nVScrollWidth = vScrollWidth;
    m_nHScrollHeight = hScrollHeight;
    m_preview.SetClientSize(outer.cx, outer.cy);
}

// The smaller ratio wins so that the sheet fits both ways. A 420 pixel window with a 20 pixel
// scroll bar and a 210000 wide sheet gives 400 / 240000, cut to 0.001666; cutting instead of
// rounding keeps the scale from exceeding the fit. m_nZoomIndex is left alone, so a caller at
// another zoom step must reset it.
double CAbstractOutputDlg::FitScale()
{
    // 15 mm of empty space stays on each side of the page.
    const double sx = static_cast<double>(m_szPreviewOuter.cx - m_nVScrollWidth) / (m_szTiled.cx + 30000.0);
    const double sy = static_cast<double>(m_szPreviewOuter.cy - m_nHScrollHeight) / (m_szTiled.cy + 30000.0);
    const double scale = std::trunc(std::min(sx, sy) * 1000000.0) / 1000000.0;
    m_dFitScale = scale;
    m_dScale = scale;
    return scale;
}

// Preview and renderer need the same scale, or the lines would not sit on the drawn page. The
// scroll range is the page in whole pixels plus the margin: 210000 at 0.001666 is 349, and 10 more
// make 359.
void CAbstractOutputDlg::ApplyScale()
{
    m_preview.m_dScale = m_dScale;
    m_preview.m_ptRoom = CPoint(0, 0);
    m_preview.SetScrollSizes(CSize(128, 128), CSize(8, 8),
                             static_cast<int>(m_szTiled.cx * m_dScale) + kPreviewMargin,
                             static_cast<int>(m_szTiled.cy * m_dScale) + kPreviewMargin);
    if (m_pRenderer) m_pRenderer->m_dPreviewScale = m_dScale;
}

// Index 2 stands for the fitted view, so kZoomFactors must hold 1 there for later zoom steps to
// agree with m_dFitScale.
void CAbstractOutputDlg::ResetZoom()
{
    m_nZoomMode = 0;
    m_preview.m_bZoomCursor = false;
    m_dScale = m_dFitScale;
    m_nZoomIndex = 2;
    ApplyScale();
}

void CAbstractOutputDlg::StartZoomMode()
{
    m_nZoomMode = 1;
    m_preview.m_bZoomCursor = true;
}

void CAbstractOutputDlg::ZoomAbout(CPoint cursor, int newIndex)
{
    // The sheet point under the cursor, in pixels of the fitted scale, as
    // the last paint placed the page. It stays a fraction: a whole pixel
    // at the fitted scale is sixteen at the deepest zoom.
    const CPoint offset = m_preview.GetPageOffset();
    // The old factor and scroll position have to be used before ApplyScale changes the view. Going
    // from factor 1 to 2 with the cursor at 210 and no offset or scroll, the sheet point is 200
    // and its new place 400 + 10 = 410, which is then scrolled back to 210.
    const double factor = kZoomFactors[m_nZoomIndex];
    const double sheetX = (cursor.x - kPreviewMargin - offset.x + m_preview.GetScrollX()) / factor;
    const double sheetY = (cursor.y - kPreviewMargin - offset.y + m_preview.GetScrollY()) / factor;
    if (newIndex != m_nZoomIndex) {
        m_nZoomIndex = newIndex;
        m_dScale = m_dFitScale * kZoomFactors[m_nZoomIndex];
    }
    ApplyScale();
    // The point comes back under the cursor wherever the page is larger
    // than the window, even where the page's edge would stop the scroll
    // (from the fitted view, which leaves room beside the page, the first
    // step in would otherwise move it); a page smaller than the window is
    // centred.
    const double newFactor = kZoomFactors[m_nZoomIndex];
    m_preview.ScrollPointTo(CPoint(static_cast<int>(std::lround(sheetX * newFactor)) + kPreviewMargin,
                                   static_cast<int>(std::lround(sheetY * newFactor)) + kPreviewMargin),
                            cursor);
}

// At index 6, the deepest step, a further click does nothing. ZoomOut at index 0 still runs
// ZoomAbout, with the index unchanged.
void CAbstractOutputDlg::ZoomIn(CPoint cursor)
{
    if (m_nZoomIndex >= 6) return;
    ZoomAbout(cursor, m_nZoomIndex + 1);
}

void CAbstractOutputDlg::ZoomOut(CPoint cursor) { ZoomAbout(cursor, m_nZoomIndex > 0 ? m_nZoomIndex - 1 : 0); }

// False tells the caller that the click was not used for zooming.
bool CAbstractOutputDlg::OnPreviewButtonDown(CPoint cursor, bool left)
{
    if (!IsZoomMode()) return false;
    if (left)
        ZoomIn(cursor);
    else
        ZoomOut(cursor);
    return true;
}

// ---------------------------------------------------------------------------
// COutputDialog

COutputDialog::COutputDialog(bool inch) : CAbstractOutputDlg(inch) {}

void COutputDialog::InitRenderer() { SetUpRenderer(); }

// The renderer is the shared CCutler, not owned here, and may still hold settings from an earlier
// use. The output selection is replaced if there is a host; the colour filter waits for
// EnableColorControls and RefreshColors.
void CAbstractOutputDlg::SetUpRenderer()
{
    m_pRenderer = CCutler::Instance();
    m_pRenderer->Setup(&m_objects);
    m_pRenderer->m_dPreviewScale = m_dScale;
    m_pRenderer->m_ptOffset = CPoint(kPreviewMargin, kPreviewMargin);
    m_pRenderer->SetObjectsAndMode(&m_objects, 0);
    if (m_pHost) m_pRenderer->m_nOutputSelection = m_pHost->GetOutputSelection();
}

// Item 0 stands for the value -1 and overlap n sits at n + 1, which is why the index is set to
// m_nOverlap + 1.
std::vector<std::string> COutputDialog::OverlapItems()
{
    std::vector<std::string> items{LoadString(IDS_MACHINE_SETTINGS)};
    for (int i = 0; i <= 10; ++i) items.push_back(std::to_string(i));
    return items;
}

// The order follows the quality code plus one: -1 machine settings, 0 high speed, 1 normal, 2
// heavy.
std::vector<std::string> COutputDialog::QualityItems()
{
    return {LoadString(IDS_MACHINE_SETTINGS), LoadString(IDS_QUALITY_HI_SPEED), LoadString(IDS_QUALITY_NORMAL),
            LoadString(IDS_QUALITY_HEAVY)};
}

std::vector<std::string> COutputDialog::OutputItems()
{
    return {LoadString(IDS_OUTPUT_ALL), LoadString(IDS_OUTPUT_CUT_LINES), LoadString(IDS_OUTPUT_PERFORATED_LINES)};
}

// The control flags are set before EnableColorControls reads them, and that call turns the colour
// filter off before BuildColorLists refreshes the renderer. ReadDevice then replaces the overlap
// and quality indexes with those of the document, if a printer is found and there is a host.
void COutputDialog::OnInitDialog()
{
    const PrintSystem::Reading reading;
    CreatePreview();
    m_controls.selectCutColor = false;
    m_controls.colorOrder = true;
    m_controls.overlapIndex = m_nOverlap + 1;
    m_controls.qualityIndex = m_nQualityCode + 1;
    m_controls.outputIndex = m_pHost ? m_pHost->GetOutputSelection() : 0;
    m_controls.unit = m_bInch ? LoadString(167) : "mm";
    if (m_controls.unit.empty()) m_controls.unit = "inch";
    EnableColorControls();
    BuildColorLists();
    FitScale();
    ApplyScale();
    ReadDevice();
    UpdateOkButton();
    m_controls.moveToOriginEnabled =
        !(m_pHost && m_pHost->GetOutputDocument().GetPrintCutRecord().m_bPrintAndCut != 0);
    m_controls.changeEnabled = m_pHost && m_pHost->CanRunCutSetup();
    if (m_pHost) m_pHost->SetColorOrder(true);
}

// Stored values and list order differ: stored 2 becomes code 0 and shows at index 1, high speed.
int COutputDialog::QualityToCode(int stored)
{
    switch (stored) {
    case 0: return 1;   // NORMAL
    case 1: return 2;   // HEAVY
    case 2: return 0;   // HI-SPEED
    default: return -1;  // machine settings, and anything unknown
    }
}

// Reverses QualityToCode for -1 to 2. Another code falls back to 0, normal, whereas an unknown
// stored value becomes -1 and stays -1 on the way back.
int COutputDialog::CodeToQuality(int code)
{
    switch (code) {
    case -1: return -1;
    case 0: return 2;
    case 1: return 0;
    case 2: return 1;
    default: return 0;
    }
}

// Updates the two list indexes along with the values, but not the texts, which wait for
// ShowValues.
void COutputDialog::SetSettings(const tagCutConditions& s)
{
    m_nForce = s.force;
    m_nSpeed = s.speed;
    m_nOffset = s.offset;
    m_nPerforationLength = s.perforationLength;
    m_nHalfCutForce = s.halfCutForce;
    m_nHalfCutLength = s.halfCutLength;
    m_nPerforationForce = s.perforationForce;
    m_nOverlap = s.overlapCount;
    m_nQualityCode = QualityToCode(s.quality);
    m_bUseMachineCut = s.useMachineCut;
    m_bUseMachinePerforation = s.useMachinePerforation;
    m_controls.overlapIndex = m_nOverlap + 1;
    m_controls.qualityIndex = m_nQualityCode + 1;
}

tagCutConditions COutputDialog::GetSettings() const
{
    tagCutConditions s;
    s.force = m_nForce;
    s.speed = m_nSpeed;
    s.offset = m_nOffset;
    s.perforationLength = m_nPerforationLength;
    s.halfCutForce = m_nHalfCutForce;
    s.halfCutLength = m_nHalfCutLength;
    s.perforationForce = m_nPerforationForce;
    s.overlapCount = m_nOverlap;
    s.quality = CodeToQuality(m_nQualityCode);
    s.useMachineCut = m_bUseMachineCut;
    s.useMachinePerforation = m_bUseMachinePerforation;
    return s;
}

// If no printer can be opened or read, the function returns early and the controls keep their
// former contents. The settings are loaded before the enable flags, which depend on the
// use-machine flags, and ShowValues runs last because it reads the enable flags.
void COutputDialog::ReadDevice()
{
    const PrintSystem::Reading reading;
    CPrinter printer;
    if (!printer.InitFromAppPrinter()) return;
    tagPrinterInfo2 info;
    if (!GetPrintSystem().GetPrinter(printer.m_strName, info)) return;
    m_strPrinterName = info.printerName;
    m_strDriverName = info.driverName;
    m_controls.name = info.printerName;
    m_controls.status = LoadString(info.status == 0 ? IDS_READY : IDS_PROCESSING);
    m_controls.port = info.portName;
    if (m_pHost) SetSettings(m_pHost->GetOutputDocument().GetCutConditions());

    Layout();
    m_preview.m_rcContent = CRect(0, 0, m_szTiled.cx, m_szTiled.cy);
    m_preview.m_pRenderer = m_pRenderer;
    m_preview.m_pCopyLayout = m_pCopyLayout;
    FitScale();
    ApplyScale();

    const CPrintCutInfo* record = m_pHost ? &m_pHost->GetOutputDocument().GetPrintCutRecord() : nullptr;
    const bool remote = (GetModelCapabilities(m_strDriverName, record) & DEVCAP_MACHINE_SETTINGS) != 0;
    m_controls.overlapEnabled = remote;
    m_controls.qualityEnabled = remote;

    CVantreliaPrinter cutter;
    m_bPerforationForce = cutter.InitFromAppPrinter() && cutter.m_bPerforationForce;

    m_controls.cutValuesEnabled = remote && !m_bUseMachineCut;
    m_controls.perforationValuesEnabled = remote && !m_bUseMachinePerforation;
    m_controls.perforationForceEnabled = m_controls.perforationValuesEnabled && m_bPerforationForce;
    ShowValues();
}

// Disabled values are overwritten with dashes in the texts alone, so the members keep their
// numbers for GetSettings. Perforation force has its own flag, since it can be unavailable while
// the other perforation values are shown.
void COutputDialog::ShowValues()
{
    tagControls& c = m_controls;
    c.force = std::to_string(m_nForce);
    c.speed = std::to_string(m_nSpeed);
    c.offset = FormatLength(m_nOffset, m_bInch);
    c.perforationLength = FormatLength(m_nPerforationLength, m_bInch);
    c.halfCutLength = FormatLength(m_nHalfCutLength, m_bInch);
    c.halfCutForce = std::to_string(m_nHalfCutForce);
    c.perforationForce = std::to_string(m_nPerforationForce);
    if (!c.cutValuesEnabled) c.force = c.speed = c.offset = "--";
    if (!c.perforationValuesEnabled) c.perforationLength = c.halfCutLength = c.halfCutForce = "--";
    if (!c.perforationForceEnabled) c.perforationForce = "--";
}

// Carries the check box state to the lists, the renderer and the host together; with it off, the
// colour filter lets every colour through. Callers set selectCutColor and colorOrder first.
void COutputDialog::EnableColorControls()
{
    const bool on = m_controls.selectCutColor;
    m_controls.availableEnabled = on;
    m_controls.colorOrderEnabled = on;
    m_controls.selectedEnabled = on;
    m_controls.upDownEnabled = on && m_controls.colorOrder;
    m_available.EnableWindow(on);
    m_selected.EnableWindow(on);
    if (m_pRenderer) m_pRenderer->m_bAllColors = on ? 0 : 1;
    if (m_pHost) m_pHost->SetAllColors(!on);
}

// Rebuilds the available list from the objects of the current line kind and empties the selected
// list, so earlier choices are lost.
void COutputDialog::BuildColorLists()
{
    m_colors.clear();
    const int selection = m_pHost ? m_pHost->GetOutputSelection() : 0;
    POSITION pos = m_objects.GetHeadPosition();
    while (pos) {
        const CDrawObject* object = m_objects.GetNextObject(pos);
        if (!object || object->IsPicture()) continue;
        const bool perforated = object->m_bPerforated != 0;
        if (selection == 1 && perforated) continue;
        if (selection == 2 && !perforated) continue;
        // Using the preference colour makes perforated lines collapse into one entry, whatever
        // colours the objects hold.
        m_colors.push_back(perforated ? CColorListItemInfo(g_crPerforationColor, true)
                                      : CColorListItemInfo(object->m_crColor, false));
    }
    std::sort(m_colors.begin(), m_colors.end(),
              [](const CColorListItemInfo& a, const CColorListItemInfo& b) { return a.m_color < b.m_color; });
    // Moves the perforated entries to the end and keeps the colour order within both groups. It
    // also brings equal entries together, which std::unique needs: cut 255, perforated 255, cut
    // 255 becomes cut, cut, perforated, and then two entries.
    std::stable_sort(m_colors.begin(), m_colors.end(), [](const CColorListItemInfo& a, const CColorListItemInfo& b) {
        return !a.m_bPerforated && b.m_bPerforated;
    });
    m_colors.erase(std::unique(m_colors.begin(), m_colors.end()), m_colors.end());

    m_available.DeleteAllItems();
    m_selected.DeleteAllItems();
    for (const CColorListItemInfo& entry : m_colors) m_available.AddColor(entry);
    m_available.AllocateMarks(m_available.GetItemCount());
    m_controls.selectCutColor = false;
    m_controls.availableEnabled = false;
    m_available.EnableWindow(false);
    RefreshColors();
}

// The renderer gets the new colours before the origin is recomputed, because the origin depends on
// which objects pass the filter.
void COutputDialog::RefreshColors()
{
    const std::vector<CColorListItemInfo>& chosen = m_selected.GetItemInfos();
    if (m_pRenderer) m_pRenderer->SetSelectedColors(chosen);
    if (m_pHost) m_pHost->SetOutputColors(chosen);
    RecomputeMoveToOrigin();
    UpdateOkButton();
    m_bPreviewDirty = true;
}

// With colour selection on, an empty selected list blocks OK; with it off, one colour found among
// the objects is enough. Pictures add no colour, so a page of pictures alone leaves OK disabled.
void COutputDialog::UpdateOkButton()
{
    bool ok = !m_objects.IsEmpty();
    if (ok) ok = m_controls.selectCutColor ? m_selected.GetItemCount() > 0 : !m_colors.empty();
    m_controls.okEnabled = ok;
}

void COutputDialog::RecomputeMoveToOrigin()
{
    if (!m_pRenderer) return;
    const unsigned int flags = m_pHost ? m_pHost->GetDeviceFlags() : 0;
    m_pRenderer->SetOriginToObjects(m_bMoveToOrigin, (flags & DEVCAP_ORIGIN_LOWER) != 0);
}

// The indices must be in ascending order. Entries are copied in a first pass, so they are added in
// that order although the rows are removed backwards; indices without an item are skipped.
void COutputDialog::MoveToSelected(const std::vector<int>& indices)
{
    // From the bottom up, so the indices still name the same items.
    std::vector<CColorListItemInfo> moving;
    for (int index : indices)
        if (const CColorListItemInfo* data = m_available.GetItemData(index)) moving.push_back(*data);
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        if (const CColorListItemInfo* data = m_available.GetItemData(*it)) {
            const CColorListItemInfo copy = *data;
            m_available.RemoveMark(*it);
            m_available.RemoveColor(&copy);
        }
    }
    for (const CColorListItemInfo& entry : moving) m_selected.AddColor(entry);
    // The perforated entry is cut last.
    for (int i = 0; i < m_selected.GetItemCount(); ++i) {
        // There is at most one perforated entry, so the loop stops after moving it: with cut,
        // perforated, cut, the middle one is removed and added again.
        const CColorListItemInfo entry = *m_selected.GetItemData(i);
        if (entry.m_bPerforated && i != m_selected.GetItemCount() - 1) {
            m_selected.RemoveColor(&entry);
            m_selected.AddColor(entry);
            break;
        }
    }
    for (int i = 0; i < m_available.GetMarkCount(); ++i) m_available.SetMark(i, CColorListCtrl::kMarkNone);
}

// Entries are removed by value, so shifting rows do not matter. One mark is appended for each
// added row to keep marks and rows in step.
void COutputDialog::MoveToAvailable(const std::vector<int>& indices, int mark)
{
    std::vector<CColorListItemInfo> moving;
    for (int index : indices)
        if (const CColorListItemInfo* data = m_selected.GetItemData(index)) moving.push_back(*data);
    for (const CColorListItemInfo& entry : moving) {
        m_selected.RemoveColor(&entry);
        m_available.AddColor(entry);
        m_available.AppendMark(mark);
    }
}

// Unticking sends the chosen colours back with the previous mark, and ticking again fetches the
// rows so marked. EnableColorControls runs before RefreshColors so that the origin is computed
// with the new m_bAllColors.
void COutputDialog::OnSelectCutColor(bool checked)
{
    m_controls.selectCutColor = checked;
    if (checked) {
        std::vector<int> previous;
        m_available.GetMarkedIndices(true, previous);
        MoveToSelected(previous);
    } else {
        std::vector<int> all;
        for (int i = 0; i < m_selected.GetItemCount(); ++i) all.push_back(i);
        MoveToAvailable(all, CColorListCtrl::kMarkPrevious);
    }
    EnableColorControls();
    RefreshColors();
}

void COutputDialog::OnAddMarked()
{
    std::vector<int> marked;
    m_available.GetMarkedIndices(false, marked);
    MoveToSelected(marked);
    RefreshColors();
}

void COutputDialog::OnAddAll()
{
    std::vector<int> all;
    for (int i = 0; i < m_available.GetItemCount(); ++i) all.push_back(i);
    MoveToSelected(all);
    RefreshColors();
}

void COutputDialog::OnAddItem(int index)
{
    if (!m_available.GetItemData(index)) return;
    MoveToSelected({index});
    RefreshColors();
}

void COutputDialog::OnRemoveSelected()
{
    const int index = m_selected.GetSelectedIndex();
    if (index < 0) return;
    MoveToAvailable({index}, CColorListCtrl::kMarkNone);
    RefreshColors();
}

// These colours go back without the previous mark, so ticking the check box again does not select
// them.
void COutputDialog::OnRemoveAll()
{
    std::vector<int> all;
    for (int i = 0; i < m_selected.GetItemCount(); ++i) all.push_back(i);
    MoveToAvailable(all, CColorListCtrl::kMarkNone);
    RefreshColors();
}

void COutputDialog::OnRemoveItem(int index)
{
    if (!m_selected.GetItemData(index)) return;
    MoveToAvailable({index}, CColorListCtrl::kMarkNone);
    RefreshColors();
}

void COutputDialog::OnMoveUp()
{
    // The order of the selected list is handed on with the colours, so a successful move needs a
    // refresh.
    if (m_selected.MoveSelection(true)) RefreshColors();
}

void COutputDialog::OnMoveDown()
{
    if (m_selected.MoveSelection(false)) RefreshColors();
}

void COutputDialog::OnColorOrder(bool checked)
{
    m_controls.colorOrder = checked;
    m_controls.upDownEnabled = checked && m_controls.selectCutColor;
    if (m_pHost) m_pHost->SetColorOrder(checked);
    // Without an order the selected list greys its swatch backgrounds.
    m_selected.SetGrayBackground(!checked);
}

// The index doubles as the selection value. The host must have it before BuildColorLists, which
// reads it back from there; index 2 then leaves at most one entry, the perforated one.
void COutputDialog::OnOutputSelection(int index)
{
    m_controls.outputIndex = index;
    if (m_pRenderer) m_pRenderer->m_nOutputSelection = index;
    if (m_pHost) m_pHost->SetOutputSelection(index);
    m_controls.selectCutColor = false;
    EnableColorControls();
    BuildColorLists();
}

void COutputDialog::OnMoveToOrigin(bool checked)
{
    m_controls.moveToOrigin = checked;
    m_bMoveToOrigin = checked;
    RecomputeMoveToOrigin();
    m_bPreviewDirty = true;
}

void COutputDialog::OnChange()
{
    if (!m_pHost || !m_pHost->CanRunCutSetup()) return;
    tagCutConditions conditions = GetSettings();
    m_pHost->RunCutSetup(conditions);
    // The cut goes with what the cutting setup left in the document.
    SetSettings(m_pHost->GetOutputDocument().GetCutConditions());
    ReadDevice();
    UpdateOkButton();
    CreatePreview();
    // ReadDevice and CreatePreview fit the scale but leave the zoom step and mode, so this brings
    // them back in line.
    ResetZoom();
    m_bPreviewDirty = true;
}

bool COutputDialog::IsPrintToFile(const std::string& port) const
{
    // "FILE:" as the port, or a file: device URI of a print-to-file queue.
    return MatchesPrefix("file:", port);
}

// False means that output must not go ahead. The checks cover the connection, the crop mark tool
// and then perforation support; the user can accept the last one and go on.
bool COutputDialog::OnOK()
{
    const std::string port = m_controls.port;
    const CPrintCutInfo* record = m_pHost ? &m_pHost->GetOutputDocument().GetPrintCutRecord() : nullptr;
    const int caps = GetModelCapabilities(m_strDriverName, record);
    // Output to a file needs no machine, so the connection is skipped.
    if ((caps & DEVCAP_PERFORATION) && !IsPrintToFile(port)) {
        using vantrelia::RemoteControl::RemoteApiRegistry;
        if (!RemoteApiRegistry::ConnectRemoteMachine(3, m_strDriverName, m_strPrinterName)) {
            GetPrompter().MessageBox(LoadString(IDS_UNABLE_TO_CONNECT), MB_OK);
            return false;
        }
        if (record && record->m_bPrintAndCut != 0 && record->m_nLayoutPoints == 0 &&
            RemoteApiRegistry::IsMachineCropMarkToolMode()) {
            GetPrompter().MessageBox(LoadString(IDS_CROPMARK_TOOL_MODE), MB_OK);
            return false;
        }
    }
    bool anyPerforated = false;
    POSITION pos = m_objects.GetHeadPosition();
    while (pos && !anyPerforated) {
        const CDrawObject* object = m_objects.GetNextObject(pos);
        anyPerforated = object && object->m_bPerforated != 0;
    }
    const int selection = m_pHost ? m_pHost->GetOutputSelection() : 0;
    // Selection 1 leaves the perforated lines out, so there is nothing to ask about.
    if (!(caps & DEVCAP_PERFORATION) && anyPerforated && selection != 1) {
        if (GetPrompter().MessageBox(LoadString(IDS_PERFORATION_NOT_SUPPORTED), MB_OKCANCEL | MB_ICONQUESTION) !=
            IDOK)
            return false;
    }
    m_bMoveToOrigin = m_controls.moveToOrigin;
    return true;
}
