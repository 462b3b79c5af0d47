/*
 * Runs the print page setup and its crop mark subdialog, which edit a copy of the document's
 * print-and-cut record in thousandths of a millimetre. RunPrintingSetup copies the record in, lets
 * the caller run the dialog and stores the result only when that succeeds. On opening, the page
 * measures the print device, then holds margins, width and length to that paper; later edits pass
 * through the same clamps. Handlers read the controls into m_info first, change it, then write it
 * back. The fine adjustment flag and its check box must move together, because the next read takes
 * the flag from the box.
 */
#include "app/printing/PrintSetupDlg.h"

#include <algorithm>
#include <cstdint>

#include "app/document/VantreliaDoc.h"
#include "app/shell/ShellStrings.h"
#include "app/shell/VantreliaApp.h"
#include "app/view/VantreliaView.h"
#include "output/AppPrinter.h"
#include "output/Printer.h"
#include "platform/DeviceCapabilities.h"
#include "platform/MathUtil.h"
#include "platform/StringTable.h"

namespace {

// The order of these texts in the combo matters: the list index itself is tested for four marks
// and stored as the layout value.
enum : UINT { IDS_LAYOUT_THREE = 320, IDS_LAYOUT_FOUR = 321, IDS_LAYOUT_NONE = 322 };

const StringResource kLayoutStrings[] = {
    {IDS_LAYOUT_THREE, "3"},
    {IDS_LAYOUT_FOUR, "4"},
    {IDS_LAYOUT_NONE, "--"},
};

// Registers just the entries that are still absent, one at a time, so opening the dialog again
// adds no duplicates.
void EnsureLayoutStrings()
{
    for (const StringResource& entry : kLayoutStrings)
        if (!HasString(entry.id)) RegisterStringTable(&entry, 1);
}

// The unit labels start as mm and need consecutive ids from 1000, since SetUnitLabels walks an id
// range to replace them.
const tagControlSpec kSetupControls[] = {
    {CPrintSetupDlg::IDC_FIT, ControlKind::Button, "Fi&t into shared area for cutting and printing"},
    {CPrintSetupDlg::IDC_TOP, ControlKind::Edit, ""},
    {CPrintSetupDlg::IDC_BOTTOM, ControlKind::Edit, ""},
    {CPrintSetupDlg::IDC_LEFT, ControlKind::Edit, ""},
    {CPrintSetupDlg::IDC_RIGHT, ControlKind::Edit, ""},
    {CPrintSetupDlg::IDC_WIDTH, ControlKind::Edit, ""},
    {CPrintSetupDlg::IDC_LENGTH, ControlKind::Edit, ""},
    {CPrintSetupDlg::IDC_FINE_ADJUSTMENT, ControlKind::Check, "Fine &adjustment"},
    {CPrintSetupDlg::IDC_ADJUST, ControlKind::Button, "A&djust..."},
    {CPrintSetupDlg::IDC_PRINTER_SETUP, ControlKind::Button, "Set up the &printer..."},
    {CPrintSetupDlg::IDC_PICTURE, ControlKind::Picture, ""},
    {CPrintSetupDlg::IDC_LAYOUT_POINTS, ControlKind::Combo, ""},
    {1000, ControlKind::Label, "mm"},
    {1001, ControlKind::Label, "mm"},
    {1002, ControlKind::Label, "mm"},
    {1003, ControlKind::Label, "mm"},
    {1004, ControlKind::Label, "mm"},
    {1005, ControlKind::Label, "mm"},
    {IDOK, ControlKind::Button, "OK"},
    {IDCANCEL, ControlKind::Button, "Cancel"},
};

const tagControlSpec kCropMarkControls[] = {
    {CCropMarkDlg::IDC_BASE_X, ControlKind::Edit, ""},
    {CCropMarkDlg::IDC_BASE_Y, ControlKind::Edit, ""},
    {CCropMarkDlg::IDC_WIDTH, ControlKind::Edit, ""},
    {CCropMarkDlg::IDC_LENGTH, ControlKind::Edit, ""},
    {CCropMarkDlg::IDC_PICTURE, ControlKind::Picture, ""},
    {1000, ControlKind::Label, "mm"},
    {1001, ControlKind::Label, "mm"},
    {1002, ControlKind::Label, "mm"},
    {1003, ControlKind::Label, "mm"},
    {IDOK, ControlKind::Button, "OK"},
    {IDCANCEL, ControlKind::Button, "Cancel"},
};

// For millimetres the texts from the control table stand. Ids in the range without a control are
// skipped, so the range may be wider than the labels present.
void SetUnitLabels(CDialogModel& dialog, BOOL inch, int first, int last)
{
    if (!inch) return;
    RegisterShellStrings();
    for (int id = first; id <= last; ++id)
        if (dialog.HasControl(id)) dialog.SetControlText(id, GetInchText());
}

}  // namespace

// ---------------------------------------------------------------- crop marks

CCropMarkDlg::CCropMarkDlg(BOOL inch) : m_bInch(inch)
{
    AddControls(kCropMarkControls, std::size(kCropMarkControls));
    // The opener fills every value.
    m_info.m_nLayoutPoints = 0;
    m_info.m_nBaseX = 0;
    m_info.m_nBaseY = 0;
}

void CCropMarkDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Length(pDX, IDC_BASE_X, m_info.m_nBaseX, m_bInch);
    DDX_Length(pDX, IDC_BASE_Y, m_info.m_nBaseY, m_bInch);
    DDX_Length(pDX, IDC_WIDTH, m_info.m_nWidthCopy, m_bInch);
    DDX_Length(pDX, IDC_LENGTH, m_info.m_nLengthCopy, m_bInch);
}

BOOL CCropMarkDlg::UpdateData(BOOL save)
{
    return RunDataExchange(*this, save, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

void CCropMarkDlg::OnInitDialog()
{
    SetUnitLabels(*this, m_bInch, 1000, 1003);
    SetPicture(IDC_PICTURE, m_nPicture);
    UpdateData(FALSE);
}

// Holds the base offsets to 0 to 50 mm and the copy sizes to 50 mm up to the record's maxima.
// Returns true only if a value moved: a base X of 60000 becomes 50000 and yields true, which tells
// the caller to rewrite the fields.
bool CCropMarkDlg::ClampValues()
{
    const CPrintCutInfo before = m_info;
    m_info.m_nBaseX = std::clamp(m_info.m_nBaseX, 0, 50000);
    m_info.m_nBaseY = std::clamp(m_info.m_nBaseY, 0, 50000);
    m_info.m_nWidthCopy = std::clamp(m_info.m_nWidthCopy, 50000, CPrintCutInfo::kMaxWidth);
    m_info.m_nLengthCopy = std::clamp(m_info.m_nLengthCopy, 50000, CPrintCutInfo::kMaxLength);
    return before.m_nBaseX != m_info.m_nBaseX || before.m_nBaseY != m_info.m_nBaseY ||
           before.m_nWidthCopy != m_info.m_nWidthCopy || before.m_nLengthCopy != m_info.m_nLengthCopy;
}

// Other controls are ignored, so leaving a button reads nothing. When a value had to be corrected,
// the fields are rewritten and the focus goes back, so the user sees the value that was put in
// place.
void CCropMarkDlg::OnKillFocus(int id)
{
    if (id != IDC_BASE_X && id != IDC_BASE_Y && id != IDC_WIDTH && id != IDC_LENGTH) return;
    if (!UpdateData(TRUE)) return;
    if (ClampValues()) {
        UpdateData(FALSE);
        FocusControl(id);
    }
}

void CCropMarkDlg::OnClicked(int id)
{
    if (id == IDOK) {
        if (OnOK()) EndDialog(IDOK);
    } else if (id == IDCANCEL) {
        EndDialog(IDCANCEL);
    }
}

// Returning false keeps the dialog open when the fields can't be read.
bool CCropMarkDlg::OnOK()
{
    if (!UpdateData(TRUE)) return false;
    // A value typed just before OK is held to its range as leaving the field would.
    if (ClampValues()) UpdateData(FALSE);
    return true;
}

// ---------------------------------------------------------------- setup page

CPrintSetupDlg::CPrintSetupDlg(BOOL inch, CVantreliaDoc* document) : m_bInch(inch), m_pDocument(document)
{
    AddControls(kSetupControls, std::size(kSetupControls));
}

void CPrintSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Length(pDX, IDC_TOP, m_info.m_rcMargins.top, m_bInch);
    DDX_Length(pDX, IDC_BOTTOM, m_info.m_rcMargins.bottom, m_bInch);
    DDX_Length(pDX, IDC_LEFT, m_info.m_rcMargins.left, m_bInch);
    DDX_Length(pDX, IDC_RIGHT, m_info.m_rcMargins.right, m_bInch);
    DDX_Length(pDX, IDC_WIDTH, m_info.m_nWidth, m_bInch);
    DDX_Length(pDX, IDC_LENGTH, m_info.m_nLength, m_bInch);
    // On reading, the old flag has to be tested before it is overwritten, because only the change
    // from on to off resets the marks.
    if (pDX->m_bSaveAndValidate) {
        const int on = GetCheck(IDC_FINE_ADJUSTMENT) != 0 ? 1 : 0;
        // Switching the adjustment off puts the marks back on the area.
        if (!on && m_info.m_bFineAdjustment) m_info.Reset(true);
        m_info.m_bFineAdjustment = on;
    } else {
        SetCheck(IDC_FINE_ADJUSTMENT, m_info.m_bFineAdjustment ? 1 : 0);
    }
}

BOOL CPrintSetupDlg::UpdateData(BOOL save)
{
    return RunDataExchange(*this, save, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

// The mark count matters only with a lower origin; otherwise picture 300 is shown for three and
// four marks alike. OnAdjust makes the same choice from its own set of pictures, so a new case
// belongs in both.
void CPrintSetupDlg::ChoosePicture()
{
    SetPicture(IDC_PICTURE, m_bOriginLower && m_bFourMarks ? 306 : m_bOriginLower ? 250 : 300);
}

// Borrows the application-wide printer selection: the print device is selected, measured, and then
// replaced by the cutting device, which OnInitDialog and OnFit later query through
// InitFromAppPrinter. With no application or print device it returns early and the earlier
// measurements stay.
void CPrintSetupDlg::MeasurePrintDevice()
{
    CVantreliaApp* app = GetVantreliaApp();
    if (app == nullptr || !app->m_printDevice.m_hDevNames) return;
    app->m_nPrintSetupTarget = 1;
    GetAppPrinter().SelectPrinter(app->m_printDevice.m_hDevNames, app->m_printDevice.m_hDevMode);
    CPrinter printer;
    if (printer.InitFromAppPrinter() && printer.m_nDpi > 0) {
        // Pixels times 25400 over dots per inch gives thousandths of a millimetre: 4800 pixels at
        // 600 dpi become 203200, or 203.2 mm. The test for a positive resolution above keeps the
        // divisor from being zero.
        m_nPrintableWidth = MulDiv(printer.m_nHorzRes, 25400, printer.m_nDpi);
        m_nPrintableHeight = MulDiv(printer.m_nVertRes, 25400, printer.m_nDpi);
        m_rcPrinterMargins = printer.GetMargins(25400);
    }
    app->m_nPrintSetupTarget = 0;
    // Without a cutting device no printer stays current.
    GetAppPrinter().SelectPrinter(app->m_cuttingDevice.m_hDevNames, app->m_cuttingDevice.m_hDevMode);
}

// The record is reset only if the adjustment was on, but the controls are brought in line in
// either case. A box left checked would switch the adjustment on again at the next
// UpdateData(TRUE).
void CPrintSetupDlg::SwitchFineAdjustmentOff()
{
    if (m_info.m_bFineAdjustment) m_info.Reset(true);
    m_info.m_bFineAdjustment = 0;
    EnableControl(IDC_ADJUST, false);
    SetCheck(IDC_FINE_ADJUSTMENT, 0);
}

bool CPrintSetupDlg::ClampWidth()
{
    // The paper width is the printable width plus both unprintable margins, for example 203200 +
    // 3400 + 3400 = 210000. The sum is made in 64 bits and then narrowed, so large driver values
    // cannot overflow it.
    const int paper = ClampToInt32(std::int64_t{m_rcPrinterMargins.right} + m_rcPrinterMargins.left + m_nPrintableWidth);
    const bool changed = m_info.ClampWidth(paper, m_bFourMarks != FALSE);
    // A width that had to be changed no longer fits the adjusted marks, so the adjustment is
    // dropped. ClampLength does the same.
    if (changed && m_info.m_bFineAdjustment) SwitchFineAdjustmentOff();
    return changed;
}

bool CPrintSetupDlg::ClampLength()
{
    const int paper = ClampToInt32(std::int64_t{m_rcPrinterMargins.bottom} + m_rcPrinterMargins.top + m_nPrintableHeight);
    const bool changed = m_info.ClampLength(paper, m_bFourMarks != FALSE);
    if (changed && m_info.m_bFineAdjustment) SwitchFineAdjustmentOff();
    return changed;
}

// Margins are only ever raised: a left margin of 3000 against a printer margin of 4200 becomes
// 4200, while 5000 stays. Needs the margins from MeasurePrintDevice, so call it after that.
bool CPrintSetupDlg::KeepMarginsPrintable()
{
    CRect& m = m_info.m_rcMargins;
    const CRect& p = m_rcPrinterMargins;
    const CRect before = m;
    m.left = std::max(m.left, p.left);
    m.top = std::max(m.top, p.top);
    m.right = std::max(m.right, p.right);
    m.bottom = std::max(m.bottom, p.bottom);
    return !(m == before);
}

void CPrintSetupDlg::ShowFineAdjustment()
{
    EnableControl(IDC_ADJUST, m_info.m_bFineAdjustment != 0);
    SetCheck(IDC_FINE_ADJUSTMENT, m_info.m_bFineAdjustment ? 1 : 0);
}

void CPrintSetupDlg::OnInitDialog()
{
    EnsureLayoutStrings();
    SetUnitLabels(*this, m_bInch, 1000, 1009);
    ChoosePicture();
    MeasurePrintDevice();
    // Margins from another paper or from the cutter's shared area may lie in
    // this paper's unprintable band: the marks would be cut off or moved.
    KeepMarginsPrintable();
    ClampWidth();
    ClampLength();

    // Fine adjustment is offered only with a lower origin. A record that arrives with it on for
    // another origin is reset and its flag cleared before the controls are shown.
    EnableControl(IDC_FINE_ADJUSTMENT, m_bOriginLower != FALSE);
    if (m_info.m_bFineAdjustment && !m_bOriginLower) m_info.Reset(true);
    m_info.m_bFineAdjustment = m_info.m_bFineAdjustment && m_bOriginLower ? 1 : 0;
    ShowFineAdjustment();

    // This queries the cutting device, which MeasurePrintDevice has selected again by now.
    CVantreliaPrinter cutter;
    const bool remote = cutter.InitFromAppPrinter() && cutter.IsRemoteControlModel();
    ResetContent(IDC_LAYOUT_POINTS);
    AddString(IDC_LAYOUT_POINTS, LoadString(IDS_LAYOUT_THREE));
    AddString(IDC_LAYOUT_POINTS, LoadString(IDS_LAYOUT_FOUR));
    // The third entry exists only when the cutter is not a remote-control model; it is then the
    // fixed choice at index 2 and the combo is disabled. Otherwise index 0 means three marks and 1
    // means four.
    if (!remote) AddString(IDC_LAYOUT_POINTS, LoadString(IDS_LAYOUT_NONE));
    SetCurSel(IDC_LAYOUT_POINTS, remote ? (m_bFourMarks ? 1 : 0) : 2);
    EnableControl(IDC_LAYOUT_POINTS, remote);
    UpdateData(FALSE);
}

// Handles all four margins, despite its name; id tells which one was left. The margin is limited
// first, then the width or length that shares its direction.
void CPrintSetupDlg::OnMarginLeft(int id)
{
    if (!UpdateData(TRUE)) return;
    CRect& m = m_info.m_rcMargins;
    const CRect& p = m_rcPrinterMargins;
    bool changed = false;
    auto limit = [&changed](LONG& value, LONG minimum, std::int64_t maximum) {
        const LONG before = value;
        if (value < minimum) value = minimum;
        if (value > maximum) value = ClampToInt32(maximum);
        changed = changed || value != before;
    };
    switch (id) {
    case IDC_TOP:
        // The upper limit leaves at least 50 mm of length between the margins and the allowance.
        // With a printable height of 297000, an allowance of 20000 and a bottom margin of 10000,
        // the top margin may reach 217000.
        limit(m.top, p.top, std::int64_t{m_nPrintableHeight} - m_nAllowanceY - m.bottom - 50000);
        break;
    case IDC_BOTTOM:
        limit(m.bottom, p.bottom, std::int64_t{m_nPrintableHeight} - m_nAllowanceY - m.top - 50000);
        break;
    case IDC_LEFT:
        limit(m.left, p.left, std::int64_t{m_nPrintableWidth} - m_nAllowanceX - m.right - 50000);
        break;
    case IDC_RIGHT:
        limit(m.right, p.right, std::int64_t{m_nPrintableWidth} - m_nAllowanceX - m.left - 50000);
        break;
    default:
        return;
    }
    // The clamp stands before the || so that it runs even when the margin has already changed.
    if (id == IDC_TOP || id == IDC_BOTTOM)
        changed = ClampLength() || changed;
    else
        changed = ClampWidth() || changed;
    if (changed) {
        UpdateData(FALSE);
        FocusControl(id);
    }
}

void CPrintSetupDlg::OnKillFocus(int id)
{
    switch (id) {
    case IDC_TOP:
    case IDC_BOTTOM:
    case IDC_LEFT:
    case IDC_RIGHT:
        OnMarginLeft(id);
        break;
    case IDC_WIDTH:
    case IDC_LENGTH:
        if (!UpdateData(TRUE)) return;
        if (id == IDC_WIDTH ? ClampWidth() : ClampLength()) {
            UpdateData(FALSE);
            FocusControl(id);
        }
        break;
    default:
        break;
    }
}

// Acts while the user is still typing, before OnKillFocus reads and clamps the number.
void CPrintSetupDlg::OnEditChange(int id)
{
    // A new W or L no longer matches what the cutter measured.
    if ((id == IDC_WIDTH || id == IDC_LENGTH) && m_info.m_bFineAdjustment) SwitchFineAdjustmentOff();
}

void CPrintSetupDlg::OnFit()
{
    if (!UpdateData(TRUE)) return;
    CVantreliaPrinter cutter;
    if (cutter.InitFromAppPrinter()) {
        // Capabilities are asked for with a fresh record, so the values being edited do not
        // influence the answer.
        const CPrintCutInfo fresh;
        const int caps = cutter.GetCapabilities(&fresh);
        if ((caps & DEVCAP_CROP_MARKS) != 0) {
            tagCropArea area;
            // An area whose four edges are all zero counts as absent, and InitDefaults then gets
            // null instead of an area.
            const bool shared = (caps & DEVCAP_SHARED_AREA) != 0 &&
                                (cutter.m_rcArea.left != 0 || cutter.m_rcArea.top != 0 || cutter.m_rcArea.right != 0 ||
                                 cutter.m_rcArea.bottom != 0);
            if (shared) {
                area.width = cutter.m_nCropValue3;
                area.length = cutter.m_nCropValue4;
                area.left = cutter.m_rcArea.left;
                area.top = cutter.m_rcArea.top;
                area.right = cutter.m_rcArea.right;
                area.bottom = cutter.m_rcArea.bottom;
            }
            // The print-and-cut flag is carried across the reset, since fitting changes the
            // measurements and not that choice.
            const int printAndCut = m_info.m_bPrintAndCut;
            m_info.Reset(false);
            m_info.m_bPrintAndCut = printAndCut;
            m_info.InitDefaults(shared ? &area : nullptr);
        }
    }
    CSize page;
    if (m_pDocument != nullptr)
        page = m_pDocument->GetCurrentPage() != nullptr ? m_pDocument->GetPageSize() : m_pDocument->m_sizeMedia;
    // The page less the allowance becomes the new size: a page 210000 wide with an allowance of
    // 20000 gives 190000. The clamps below then cut it to what the paper takes.
    m_info.m_nWidth = ClampToInt32(std::int64_t{page.cx} - m_nAllowanceX);
    m_info.m_nLength = ClampToInt32(std::int64_t{page.cy} - m_nAllowanceY);
    ClampWidth();
    ClampLength();
    SwitchFineAdjustmentOff();
    UpdateData(FALSE);
}

// The subdialog edits its own copy of the record, so a false result from the callback leaves
// m_info as it was read from this page.
void CPrintSetupDlg::OnAdjust()
{
    if (!UpdateData(TRUE) || !m_runCropMarkDialog) return;
    CCropMarkDlg dialog(m_bInch);
    dialog.m_info = m_info;
    dialog.m_nPicture = m_bOriginLower && m_bFourMarks ? 305 : m_bOriginLower ? 249 : 301;
    if (!m_runCropMarkDialog(dialog)) return;
    m_info = dialog.m_info;
    UpdateData(FALSE);
}

// The order matters: the typed values are read before the driver dialog runs, and the paper is
// measured again before margins and sizes are held to it.
void CPrintSetupDlg::OnPrinterSetup()
{
    if (!UpdateData(TRUE) || m_pDocument == nullptr) return;
    if (m_runPrinterSetup) m_runPrinterSetup();
    // The values typed on this page stay; only the new paper limits them.
    MeasurePrintDevice();
    KeepMarginsPrintable();
    ClampWidth();
    ClampLength();
    UpdateData(FALSE);
}

// Width and length are not clamped here; the new mark count reaches their limits at the next
// clamp, at the latest in OnOK.
void CPrintSetupDlg::OnSelChange(int id)
{
    if (id != IDC_LAYOUT_POINTS) return;
    m_bFourMarks = GetCurSel(id) != 0 ? TRUE : FALSE;
    ChoosePicture();
}

void CPrintSetupDlg::OnClicked(int id)
{
    switch (id) {
    case IDC_FIT:
        OnFit();
        break;
    case IDC_FINE_ADJUSTMENT:
        // Reading the controls takes over the new state of the box, including the reset when it
        // was switched off. When it was switched on, the mark sizes start out equal to the width
        // and length.
        UpdateData(TRUE);
        ShowFineAdjustment();
        if (m_info.m_bFineAdjustment) {
            m_info.m_nWidthCopy = m_info.m_nWidth;
            m_info.m_nLengthCopy = m_info.m_nLength;
        }
        UpdateData(FALSE);
        break;
    case IDC_ADJUST:
        OnAdjust();
        break;
    case IDC_PRINTER_SETUP:
        OnPrinterSetup();
        break;
    case IDOK:
        if (OnOK()) EndDialog(IDOK);
        break;
    case IDCANCEL:
        EndDialog(IDCANCEL);
        break;
    default:
        break;
    }
}

bool CPrintSetupDlg::OnOK()
{
    if (!UpdateData(TRUE)) return false;
    ClampWidth();
    ClampLength();
    // Without fine adjustment the mark sizes follow the width and length, so they are copied after
    // the clamps and never hold an unclamped size.
    if (!m_info.m_bFineAdjustment) {
        m_info.m_nWidthCopy = m_info.m_nWidth;
        m_info.m_nLengthCopy = m_info.m_nLength;
    }
    // Stores the list index, not the number shown: 0 for three marks, 1 for four, 2 for none.
    m_info.m_nLayoutPoints = GetCurSel(IDC_LAYOUT_POINTS);
    return true;
}

// ---------------------------------------------------------------- command

BOOL RunPrintingSetup(CVantreliaDoc& document, CVantreliaView* view,
                      const std::function<bool(CPrintSetupDlg& dialog)>& run)
{
    // Returns TRUE only when the dialog was accepted. Without a callback, or when it reports
    // false, the document is neither changed nor marked modified. A null view is allowed: units
    // are then millimetres and the view's flags, printer setup and redraw are left out.
    if (!run) return FALSE;
    const BOOL inch = view != nullptr ? view->GetSettings().IsInch() : FALSE;
    CPrintSetupDlg dialog(inch, &document);
    dialog.m_info = document.m_printCutInfo;
    if (view != nullptr) {
        dialog.m_bOriginLower = (view->m_nDeviceFlags & DEVCAP_ORIGIN_LOWER) != 0 ? TRUE : FALSE;
        dialog.m_bFourMarks = (view->m_nDeviceFlags & DEVCAP_FOUR_MARKS) != 0 ? TRUE : FALSE;
        dialog.m_runPrinterSetup = [view] { view->OnFilePrintSetup(); };
    }
    if (!run(dialog)) return FALSE;
    // The record is saved with the document.
    document.SetPrintCutInfo(dialog.m_info);
    document.SetModifiedFlag(TRUE);
    if (view != nullptr) {
        view->RefreshDeviceFlags();
        view->InvalidateAll(true);
    }
    return TRUE;
}
