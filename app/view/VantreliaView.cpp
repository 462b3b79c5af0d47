/*
 * Ties the drawing view to its window, document and tools: it lays the sheet out for the cutting
 * device, hands input on, reacts to update hints and paints. Mouse input arrives in client pixels;
 * the navigation sees it first, and what it does not take goes to the current tool with the scroll
 * position added. The document's micrometres are reached only through the mapping of the base
 * class, so the layout has to be in place before points are converted or painted. The host window
 * may be absent, in which case calls to it are skipped and positions read as zero.
 */
#include "VantreliaView.h"

#include <algorithm>

#include "app/settings/AppSettings.h"
#include "app/shell/CmdUI.h"
#include "app/tools/DrawTool.h"
#include "app/view/PropertyControllerLink.h"
#include "app/view/ViewDevice.h"
#include "app/view/ViewNavigation.h"
#include "app/document/SymbolPane.h"
#include "app/document/VantreliaDoc.h"
#include "app/shell/VantreliaApp.h"
#include "app/view/ViewPaint.h"
#include "output/AppPrinter.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawPicture.h"
#include "platform/ClipboardFormat.h"
#include "platform/DeviceCapabilities.h"
#include "platform/MathUtil.h"

// Shared by all views of the process. It is zero until the first view has been constructed, and
// each further view assigns it again.
UINT g_cfVantreliaObject = 0;

namespace {

// The printable area of a measured device in micrometres.
CSize PrintableSize(const tagViewDevice& device)
{
    // An inch has 25400 micrometres, so 1200 dots at 300 dpi give 1200 * 25400 / 300 = 101600. The
    // resolution must not be zero; the callers ensure this by having ApplyCuttingDevice accept the
    // device first.
    return CSize(MulDiv(device.printableWidth, 25400, device.dpi), MulDiv(device.printableHeight, 25400, device.dpi));
}

}  // namespace

CVantreliaView::CVantreliaView(IViewHost* host, const CAppSettings* settings)
    : CSheetView(host), m_pViewHost(host), m_pSettings(settings)
{
    // GetSettings dereferences the pointer without a test, so a view given no settings creates and
    // owns a default set. Settings passed in stay the caller's and must outlive the view.
    if (m_pSettings == nullptr) {
        m_defaultSettings = std::make_unique<CAppSettings>();
        m_pSettings = m_defaultSettings.get();
    }
    const CAppSettings& prefs = GetSettings();
    SetColors(prefs.m_crSheet, prefs.m_crShadow, prefs.m_crBackground, prefs.m_crBackground2);
    m_rcMargins = CRect(kSheetMargin, kSheetMargin, kSheetMargin, kSheetMargin);
    m_sizeMinScaled = CSize(6, 6);

    // The fallback sheet covers three cases alike: no device source, a source without a cutting
    // device, and a device whose measurements are unusable. The document plays no part yet; its
    // page size follows in OnInitialUpdate.
    if (!ApplyCuttingDevice()) SetSheet(kFallbackDpi, kFallbackWidth, kFallbackHeight);

    m_nGridType = prefs.m_nGridType;
    m_sizeGrid = prefs.m_sizeGrid;
    m_ptGridAnchor = prefs.m_ptGridAnchor;
    m_crGrid = prefs.m_crGrid;

    g_cfVantreliaObject = RegisterClipboardFormat("Vantrelia Object");

    AssignToolCommands();
    m_bZoomMode = FALSE;
    // The tool is looked up by its command, so this comes after AssignToolCommands. Should no tool
    // answer to the command, the view starts without activating one here.
    if (CDrawTool* select = FindToolByCommand(ID_TOOL_SELECT)) select->Activate(this, TRUE);
}

CVantreliaView::~CVantreliaView()
{
    // The selection holds pointers only; the page owns the objects.
    m_selection.RemoveAll();
}

const CAppSettings& CVantreliaView::GetSettings() const { return *m_pSettings; }

void CVantreliaView::SetViewHost(IViewHost* host)
{
    // The host is kept twice: here with the full view interface, and in the base class as the
    // scrolling window it needs for mapping and zoom. Both must change together, or input and
    // mapping would work with different windows.
    m_pViewHost = host;
    SetHost(host);
}

void CVantreliaView::PostCommand(UINT id)
{
    if (m_pViewHost != nullptr) m_pViewHost->PostCommand(id);
}

BOOL CVantreliaView::ScreenToDocPoint(CPoint& point) const
{
    // Without a host the point is left as it was and FALSE tells the caller that it still holds
    // screen coordinates. Otherwise it passes through client and scrolled coordinates to
    // micrometres.
    if (m_pViewHost == nullptr) return FALSE;
    point = ToLogical(m_pViewHost->ScreenToClient(point));
    ClientToDoc(point);
    return TRUE;
}

// Expects a plain client point and adds the scroll position itself. A point that has already been
// through ToLogical belongs in ClientToDoc instead, since here the scroll would be counted twice.
void CVantreliaView::ClientToDocPoint(CPoint& point) const
{
    point = ToLogical(point);
    ClientToDoc(point);
}

BOOL CVantreliaView::EnableMainWindow(BOOL enable)
{
    if (m_pViewHost == nullptr || !m_pViewHost->HasWindow() || !m_printHooks.enableMainWindow) return FALSE;
    m_printHooks.enableMainWindow(enable != FALSE);
    return TRUE;
}

CPoint CVantreliaView::GetCursorScreenPos() const
{
    // Without a host the result is (0, 0), which a caller cannot tell from a cursor in the
    // screen's corner.
    return m_pViewHost != nullptr ? m_pViewHost->GetScreenCursorPos() : CPoint();
}

BOOL CVantreliaView::ApplyCuttingDevice()
{
    IViewDeviceSource* source = GetViewDeviceSource();
    tagViewDevice device;
    // The order of the tests matters: the device record is looked at only after the source has
    // filled it.
    return source != nullptr && source->GetCuttingDevice(device) && ApplyCuttingDevice(device);
}

BOOL CVantreliaView::ApplyCuttingDevice(const tagViewDevice& device)
{
    // A device that reports no resolution or no printable area cannot lay
    // out a sheet; it counts as no printer.
    if (device.dpi <= 0 || device.printableWidth <= 1 || device.printableHeight <= 1) return FALSE;
    // The whole flag word is kept beside the two values taken from it, because OnInitialUpdate and
    // OnDraw test further bits such as the one for four marks. A refused device returns before
    // this point, so the flags and sheet of the previous one stay in force.
    m_nDeviceFlags = device.flags;
    m_bRotated = (device.flags & DEVCAP_ROTATED) ? TRUE : FALSE;
    m_bOriginLower = (device.flags & DEVCAP_ORIGIN_LOWER) ? TRUE : FALSE;
    SetSheet(device.dpi, device.printableWidth, device.printableHeight);
    return TRUE;
}

// Goes one step further than ApplyCuttingDevice: the document's page also takes the printable size
// of the cutter. On FALSE neither the view nor the page has changed. Without a document of the
// expected type only the view follows the device.
BOOL CVantreliaView::TakeCuttingDevice()
{
    IViewDeviceSource* source = GetViewDeviceSource();
    tagViewDevice device;
    if (source == nullptr || !source->GetCuttingDevice(device) || !ApplyCuttingDevice(device)) return FALSE;
    if (CVantreliaDoc* doc = dynamic_cast<CVantreliaDoc*>(m_pDocument))
        doc->SetPageSize(PrintableSize(device), FALSE);
    return TRUE;
}

// Only copies the settings; the caller has to repaint, as OnUpdate does for kHintReloadColors.
void CVantreliaView::LoadColorsAndGrid()
{
    const CAppSettings& prefs = GetSettings();
    SetColors(prefs.m_crSheet, prefs.m_crShadow, prefs.m_crBackground, prefs.m_crBackground2);
    m_nGridType = prefs.m_nGridType;
    m_sizeGrid = prefs.m_sizeGrid;
    m_ptGridAnchor = prefs.m_ptGridAnchor;
    m_crGrid = prefs.m_crGrid;
}

// Works in a fixed order: cutting device, then paper, then zoom, then scroll position. The paper
// limits need the device flags of the first step, and the scroll position is reckoned in pixels at
// the zoom just set.
void CVantreliaView::OnInitialUpdate()
{
    OnUpdate(nullptr, kHintRepaintAll, nullptr);

    CVantreliaDoc* doc = dynamic_cast<CVantreliaDoc*>(m_pDocument);
    IViewDeviceSource* source = GetViewDeviceSource();
    tagViewDevice cutter;
    PRINTDLG current;
    if (GetAppPrinter().GetPrinterDeviceDefaults(&current)) {
        // The application's printer is the cutting device: the sheet, the
        // page and the device flags follow it.
        ApplyPrinterLayout(&current, TRUE);
    } else if (source != nullptr && source->GetCuttingDevice(cutter) && ApplyCuttingDevice(cutter)) {
        if (doc != nullptr) {
            doc->SetPageSize(PrintableSize(cutter), FALSE);
            if (cutter.flags & DEVCAP_CROP_MARKS) {
                const tagCropArea& area = cutter.cropArea;
                // The reported area counts only if the device sets the shared-area flag and at
                // least one of the six values is not zero. An area of nothing but zeros is treated
                // as not reported, and InitDefaults then gets a null pointer.
                const bool reported = (cutter.flags & DEVCAP_SHARED_AREA) != 0 &&
                                      (area.width != 0 || area.length != 0 || area.left != 0 || area.top != 0 ||
                                       area.right != 0 || area.bottom != 0);
                doc->m_printCutInfo.InitDefaults(reported ? &area : nullptr);
            }
        }
    }
    tagViewDevice paper;
    // Paper comes from the print device, which is asked for separately from the cutter. The test
    // of the resolution protects the divisions below.
    if (source != nullptr && source->GetPrintDevice(paper) && paper.dpi > 0) {
        // Uses the physical sheet, not the printable part: 2480 dots at 300 dpi are about 209973
        // micrometres.
        m_paint.paperSize =
            CSize(MulDiv(paper.physicalWidth, 25400, paper.dpi), MulDiv(paper.physicalHeight, 25400, paper.dpi));
        if (doc != nullptr) {
            // The number of marks is a property of the cutter, while the size that limits the crop
            // area is that of the paper.
            const bool four = (m_nDeviceFlags & DEVCAP_FOUR_MARKS) != 0;
            doc->m_printCutInfo.ClampWidth(m_paint.paperSize.cx, four);
            doc->m_printCutInfo.ClampLength(m_paint.paperSize.cy, four);
        }
    }

    SetZoomAt(0, 0, TRUE, 1.0);
    m_bShowCutLines = 1;
    m_bShowPerforated = 1;
    m_bShowImage = 1;
    m_nPrintDeviceMode = 0;
    m_bPreview = 0;

    DeselectObject(nullptr, FALSE);
    InvalidateAll(true);

    // Bring the material origin into sight: the lower-left corner when the
    // origin is at the lower side, else the top-left one.
    if (m_pViewHost != nullptr) {
        const CSize client = m_pViewHost->GetClientSize();
        // With a total height of 2000 and a client height of 600 the view scrolls to 1400, which
        // shows the lower edge. A sheet shorter than the window would give a negative value, so it
        // is held at 0.
        const int bottom = std::max(0, m_sizeTotal.cy - client.cy);
        m_pViewHost->ScrollToPosition(CPoint(0, m_bOriginLower ? bottom : 0));
    }
    m_nPasteCount = 0;

    // The symbol library lives in the data folder; without one the pane
    // stays empty.
    const CVantreliaApp* app = GetVantreliaApp();
    if (m_pSymbolPane != nullptr && doc != nullptr && app != nullptr && !app->m_strDataFolder.empty())
        m_pSymbolPane->SetFolder(doc, app->m_strDataFolder + "/Symbol/");
}

void CVantreliaView::OnUpdate(CDrawView*, long hint, CObject* hintObject)
{
    // The cast yields null for a missing hint object as well as for one of another type. Selecting
    // is skipped for null here; the other object hints pass the null on to their handlers.
    CDrawObject* object = dynamic_cast<CDrawObject*>(hintObject);
    switch (hint) {
    case kHintRepaintAll: InvalidateAll(true); break;
    case kHintRepaintObject: InvalidateObject(object); break;
    case kHintDropFromSelection: DropFromSelection(object); break;
    case kHintRepaintSelection: InvalidateSelection(); break;
    case kHintSelectObject:
        if (object != nullptr) SelectObject(object, TRUE);
        break;
    case kHintDeselectObject: DeselectObject(object, TRUE); break;
    case kHintReloadColors:
        LoadColorsAndGrid();
        InvalidateAll(true);
        break;
    case kHintShowImage:
        // The hint object serves as a plain flag: any non-null pointer shows the images and null
        // hides them, whatever its type.
        m_bShowImage = hintObject != nullptr ? 1 : 0;
        ApplyVisibility();
        DropHiddenFromSelection();
        InvalidateAll(true);
        break;
    default: break;
    }
}

CPoint CVantreliaView::DocToClient(const CPoint& point) const { return CSheetView::DocToClient(point.x, point.y); }

CRect CVantreliaView::DocToClientRect(const CRect& rect) const
{
    // Drawing objects take the mapped rectangle normalised: with the origin
    // at the lower side the mapping turns it upside down.
    CRect r = CSheetView::DocToClientRect(rect);
    r.NormalizeRect();
    return r;
}

CPoint CVantreliaView::GetScrollPosition() const
{
    return m_pViewHost ? m_pViewHost->GetScrollPosition() : CPoint();
}

// Client point (10, 20) in a view scrolled down by 300 becomes (10, 320). Without a host the
// scroll is zero and the point stays the same.
CPoint CVantreliaView::ToLogical(const CPoint& client) const
{
    const CPoint scroll = GetScrollPosition();
    return CPoint(client.x + scroll.x, client.y + scroll.y);
}

void CVantreliaView::InvalidateAll(bool erase)
{
    if (m_pViewHost) m_pViewHost->Invalidate(erase);
}

// The reverse of ToLogical: a rectangle starting at 320 in a view scrolled down by 300 is
// invalidated from 20. It works on a copy, so the caller's rectangle keeps its scrolled
// coordinates.
void CVantreliaView::InvalidateLogicalRect(const CRect& rect, bool erase)
{
    if (m_pViewHost == nullptr) return;
    CRect r = rect;
    const CPoint scroll = GetScrollPosition();
    r.OffsetRect(-scroll.x, -scroll.y);
    m_pViewHost->InvalidateRect(r, erase);
}

void CVantreliaView::SetCapture()
{
    if (m_pViewHost) m_pViewHost->SetCapture();
}

void CVantreliaView::ReleaseCapture()
{
    if (m_pViewHost) m_pViewHost->ReleaseCapture();
}

bool CVantreliaView::HasCapture() const { return m_pViewHost != nullptr && m_pViewHost->HasCapture(); }

void CVantreliaView::SetCursor(int cursorId)
{
    if (m_pViewHost) m_pViewHost->SetCursor(cursorId);
}

void CVantreliaView::OnLButtonDown(UINT flags, const CPoint& client)
{
    // The navigation receives the unscrolled client point, the tool the scrolled one. A press the
    // navigation takes never reaches the tool; the other mouse handlers keep to the same order.
    if (NavigateLButtonDown(*this, flags, client)) return;
    if (CDrawTool* tool = GetCurrentTool()) tool->OnLButtonDown(this, flags, ToLogical(client));
}

// Whoever wants the release, navigation or tool, must have captured the mouse during the press and
// still hold it now. Without a host there is no capture, so releases are ignored.
void CVantreliaView::OnLButtonUp(UINT flags, const CPoint& client)
{
    // Only a press that this view captured ends here.
    if (!HasCapture()) return;
    if (NavigateLButtonUp(*this, flags, client)) return;
    if (CDrawTool* tool = GetCurrentTool()) tool->OnLButtonUp(this, flags, ToLogical(client));
}

void CVantreliaView::OnLButtonDblClk(UINT flags, const CPoint& client)
{
    if (NavigateLButtonDblClk(*this, flags, client)) return;
    if (CDrawTool* tool = GetCurrentTool()) tool->OnLButtonDblClk(this, flags, ToLogical(client));
}

void CVantreliaView::OnRButtonDown(UINT flags, const CPoint& client)
{
    if (NavigateRButtonDown(*this, flags, client)) return;
    if (CDrawTool* tool = GetCurrentTool()) tool->OnRButtonDown(this, flags, ToLogical(client));
}

void CVantreliaView::OnMouseMove(UINT flags, const CPoint& client)
{
    if (NavigateMouseMove(*this, flags, client)) return;
    if (CDrawTool* tool = GetCurrentTool()) tool->OnMouseMove(this, flags, ToLogical(client));
}

void CVantreliaView::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // Keys go straight to the current tool; the navigation is not asked.
    if (CDrawTool* tool = GetCurrentTool()) tool->OnKeyDown(this, key, repeat, flags);
}

BOOL CVantreliaView::ToolTakesKey(UINT key)
{
    CDrawTool* tool = GetCurrentTool();
    return tool != nullptr ? tool->TakesKey(this, key) : FALSE;
}

void CVantreliaView::OnKeyUp(UINT key, UINT repeat, UINT flags)
{
    if (CDrawTool* tool = GetCurrentTool()) tool->OnKeyUp(this, key, repeat, flags);
}

void CVantreliaView::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (CDrawTool* tool = GetCurrentTool()) tool->OnChar(this, ch, repeat, flags);
}

BOOL CVantreliaView::OnSetCursor()
{
    // Zoom mode outranks the tool's own cursor. FALSE means that no cursor was chosen here.
    if (m_bZoomMode) {
        SetCursor(IDC_ZOOM);
        return TRUE;
    }
    CDrawTool* tool = GetCurrentTool();
    return tool != nullptr ? tool->OnSetCursor(this) : FALSE;
}

BOOL CVantreliaView::OnToolCommand(UINT id)
{
    // Zoom mode ends for any id passed in, before it is known whether a tool belongs to it.
    m_bZoomMode = FALSE;
    CDrawTool* tool = FindToolByCommand(id);
    if (tool == nullptr) return FALSE;
    tool->Activate(this, TRUE);
    return TRUE;
}

void CVantreliaView::OnUpdateToolCommand(CCmdUI* cmdUI)
{
    if (cmdUI == nullptr) return;
    CDrawTool* tool = FindToolByCommand(cmdUI->m_nID);
    // During zoom mode the tool commands appear unchecked but are not disabled here, because
    // choosing one is a way out through OnToolCommand. Commands without a tool are disabled in
    // either mode.
    if (m_bZoomMode) {
        if (tool != nullptr) cmdUI->SetCheck(0);
        else cmdUI->Enable(FALSE);
        return;
    }
    if (tool != nullptr) {
        tool->OnUpdateCmdUI(cmdUI);
        return;
    }
    cmdUI->SetCheck(0);
    cmdUI->Enable(FALSE);
}

void CVantreliaView::OnDraw(DeviceContext* dc, const CRect& clip)
{
    if (dc == nullptr) return;
    // Has to come first: the conversions in the painting below depend on this mapping, its
    // coordinate limit and its clamp rectangle.
    m_bPrintMapping = GetPaintClipRect(dc, m_nCoordLimit, m_rcClamp);

    const CSize client = m_pViewHost ? m_pViewHost->GetClientSize() : m_sizeTotal;
    PaintBackgroundAndSheet(dc, m_ptSheetOrigin, m_sizeScaledSheet, m_sizeShadowOffset, m_sizeTotal,
                            CRect(0, 0, client.cx, client.cy), m_crBackground, m_crBackground2, m_crShadow,
                            m_crSheet);
    const BOOL fourMarks = (m_nDeviceFlags & DEVCAP_FOUR_MARKS) ? TRUE : FALSE;
    const BOOL originLower = (m_nDeviceFlags & DEVCAP_ORIGIN_LOWER) ? TRUE : FALSE;
    // From here on the layers are painted back to front, so the order of the calls decides what
    // covers what: pictures lie under the grid, the grid under the page's objects, and the rubber
    // band on top of everything.
    const tagPaintRecords records = CollectPaintRecords();
    if (m_bShowImage) {
        PaintPictures(dc);
        if (records.printAndCut) {
            PaintCropMarks(dc, *this, fourMarks, originLower, records.cropArea.cx, records.cropArea.cy);
        }
    }
    PaintGrid(dc, *this, clip);
    // A single tile has no inner borders; 1 x 1 therefore draws no lines, while 2 x 1 does.
    if (records.tileColumns > 1 || records.tileRows > 1) {
        PaintTileLines(dc, *this, records.tileColumns, records.tileRows, records.tileOverlapX, records.tileOverlapY,
                       m_sizeTile, records.pageSize, originLower);
    }
    if (m_bShowImage) {
        PaintPrintableArea(dc, *this, records.paperSize, records.printAndCut, records.cropMargins, fourMarks,
                           originLower);
    }
    PaintOriginMarks(dc, *this, m_bOriginLower, m_bRotated, GetScrollPosition());
    PaintPage(dc);
    PaintTrackerRect(dc, m_pShownRubberBand);
}

CVantreliaView::tagPaintRecords CVantreliaView::CollectPaintRecords() const
{
    // Starts from a copy of the view's own records, which supply all values if there is no
    // document. Values the document does not replace, such as the paper size set in
    // OnInitialUpdate, come through unchanged.
    tagPaintRecords records = m_paint;
    if (const CVantreliaDoc* doc = dynamic_cast<const CVantreliaDoc*>(m_pDocument)) {
        records.pageSize = doc->GetPageSize();
        records.tileColumns = doc->m_divCut.m_ptTiles.x;
        records.tileRows = doc->m_divCut.m_ptTiles.y;
        records.tileOverlapX = doc->m_divCut.m_ptOverlap.x;
        records.tileOverlapY = doc->m_divCut.m_ptOverlap.y;
        records.printAndCut = doc->m_printCutInfo.m_bPrintAndCut != 0 ? TRUE : FALSE;
        records.cropMargins = doc->m_printCutInfo.m_rcMargins;
        records.cropArea = CSize(doc->m_printCutInfo.m_nWidth, doc->m_printCutInfo.m_nLength);
    }
    return records;
}

void CVantreliaView::PaintPictures(DeviceContext* dc)
{
    // Pictures are painted head to tail, so the one nearest the tail shows
    // on top: their faded display image, or a red cross over the place of a
    // picture that has none (its file could not be read).
    for (CDrawObject* object : GetPageObjects()) {
        if (!IsPicture(object) || dc->IsPrinting()) continue;
        CRect r = DocToClientRect(object->GetBoundRect());
        auto* picture = dynamic_cast<CDrawPicture*>(object);
        CPictureImage* display = picture != nullptr ? picture->GetDisplayImage() : nullptr;
        const int oldMode = dc->SetStretchBltMode(HALFTONE);
        const BOOL drawn = display != nullptr && display->Draw(dc, &r);
        // The old mode goes back before the result is examined, so a failed drawing does not leave
        // the device context altered.
        dc->SetStretchBltMode(oldMode);
        if (!drawn) {
            // The box is filled with the device's own brush, the white stock
            // brush of a fresh device context.
            const LogPen oldPen = dc->SelectPen(LogPen{PS_SOLID, 2, RGB(255, 0, 0)});
            const LogBrush oldBrush = dc->SelectBrush(LogBrush{false, RGB(255, 255, 255)});
            // The box comes before the diagonals because Rectangle also fills its inside and would
            // paint over them.
            dc->Rectangle(r.left + 1, r.top + 1, r.right + 1, r.bottom + 1);
            dc->MoveTo(r.left, r.top);
            dc->LineTo(r.right, r.bottom);
            dc->MoveTo(r.left, r.bottom);
            dc->LineTo(r.right, r.top);
            dc->SelectBrush(oldBrush);
            dc->SelectPen(oldPen);
        }
        // PaintPage leaves pictures out, so their handles are drawn here. A picture in a group,
        // with an id above 0, gets none of its own.
        if (object->IsSelected() && object->GetGroupId() <= 0) object->DrawHandles(dc, this);
    }
}

void CVantreliaView::PaintPage(DeviceContext* dc)
{
    // The page draws its objects from the tail (back-most) to the head, then
    // the selected ones with their marks and handles; the pictures had their
    // own pass.
    if (CDrawPage* page = GetCurrentPage()) {
        // A current page does the whole job, and the return keeps its objects from being painted a
        // second time by the loops below.
        page->Draw(dc, this, FALSE);
        return;
    }
    // Objects given without a document get the same order.
    const std::vector<CDrawObject*> objects = GetPageObjects();
    // Runs opposite to the pictures: here the object nearest the head is painted last and shows on
    // top.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (!IsPicture(*it)) (*it)->Draw(dc, this, 0, 0);
    }
    // A second pass, so that no object painted later can cover the handles of a selected one.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (!IsPicture(*it) && (*it)->IsSelected()) (*it)->DrawHandles(dc, this);
    }
}
