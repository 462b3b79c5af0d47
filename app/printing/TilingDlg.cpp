/*
 * Turns the column and row counts, the inner margin and the cutting device's paper size into the
 * overall size of a tiled sheet and shows it. Values pass between members and controls in
 * DoDataExchange, which UpdateData runs in either direction, so a handler first computes and then
 * calls UpdateData(FALSE) to show the result. The range checks depend on m_bValidate, which is off
 * while a field loses focus or the paper is changed and on when OK reads the fields.
 */
#include "app/printing/TilingDlg.h"

#include "app/shell/ShellStrings.h"
#include "app/shell/VantreliaApp.h"
#include "output/AppPrinter.h"
#include "output/PrinterFunctions.h"
#include "output/RegPrinter.h"
#include "platform/MathUtil.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"

namespace {

// The "mm" labels 1001 to 1005 are the range IDC_UNIT_FIRST to IDC_UNIT_LAST, whose text
// OnInitDialog replaces when m_bInch is set.
const tagControlSpec kControls[] = {
    {CTilingDlg::IDC_PICTURE, ControlKind::Picture, ""},
    {CTilingDlg::IDC_TILED, ControlKind::Check, "&Tiled Output"},
    {CTilingDlg::IDC_COLUMNS_LABEL, ControlKind::Label, "&Horizontal"},
    {CTilingDlg::IDC_COLUMNS, ControlKind::Edit, ""},
    {CTilingDlg::IDC_ROWS_LABEL, ControlKind::Label, "&Vertical"},
    {CTilingDlg::IDC_ROWS, ControlKind::Edit, ""},
    {CTilingDlg::IDC_OVERLAP_LABEL, ControlKind::Label, "Inner Margin(&O)"},
    {CTilingDlg::IDC_OVERLAP, ControlKind::Edit, ""},
    {CTilingDlg::IDC_SEGMENT_WIDTH, ControlKind::Edit, ""},
    {CTilingDlg::IDC_SEGMENT_LENGTH, ControlKind::Edit, ""},
    {CTilingDlg::IDC_CHANGE_SIZE, ControlKind::Button, "Change Size..."},
    {CTilingDlg::IDC_OVERALL_WIDTH, ControlKind::Edit, ""},
    {CTilingDlg::IDC_OVERALL_LENGTH, ControlKind::Edit, ""},
    {1001, ControlKind::Label, "mm"},
    {1002, ControlKind::Label, "mm"},
    {1003, ControlKind::Label, "mm"},
    {1004, ControlKind::Label, "mm"},
    {1005, ControlKind::Label, "mm"},
    {CTilingDlg::IDC_COLUMNS_SPACER, ControlKind::Label, " "},
    {CTilingDlg::IDC_ROWS_SPACER, ControlKind::Label, " "},
    {IDOK, ControlKind::Button, "OK"},
    {IDCANCEL, ControlKind::Button, "Cancel"},
};

// A length of 64 bits shown as lengths are: millimetres, or inches to a
// ten-thousandth.
std::string FormatLength64(std::int64_t micrometres, BOOL inch)
{
    // A value that fits an int takes the ordinary formatter; only larger overall sizes need the
    // 64-bit path below.
    if (micrometres >= INT32_MIN && micrometres <= INT32_MAX)
        return FormatLength(static_cast<int>(micrometres), inch);
    if (!inch) return FormatGeneral(static_cast<double>(micrometres) / 1000.0);
    // An inch is 25400 micrometres: 2540000000 becomes 1000000000 ten-thousandths and is shown as
    // 100000 inches.
    const double tenThousandths = static_cast<double>(micrometres) * 10000.0 / 25400.0;
    // The cast cuts toward zero, so the half carries the sign of the value: 12.5 becomes 13 and
    // -12.5 becomes -13.
    return FormatGeneral(static_cast<double>(static_cast<std::int64_t>(tenThousandths + (tenThousandths < 0 ? -0.5 : 0.5))) /
                         10000.0);
}

}  // namespace

CTilingDlg::CTilingDlg(BOOL originLower, CRegPrinter* cuttingDevice) : m_bOriginLower(originLower), m_pDevice(cuttingDevice)
{
    AddControls(kControls, std::size(kControls));
    // The segment and overall sizes are shown, never typed.
    for (int id : {IDC_SEGMENT_WIDTH, IDC_SEGMENT_LENGTH, IDC_OVERALL_WIDTH, IDC_OVERALL_LENGTH}) SetReadOnly(id, true);
}

std::int64_t CTilingDlg::OverallSize(int count, int segment, int overlap)
{
    // Also covers zero and negative counts, which can arrive while the range check is off.
    if (count < 2) return segment;
    // Neighbours share one overlap: 3 segments of 600000 with an overlap of 10000 give 1800000 -
    // 20000 = 1780000.
    return std::int64_t{count} * segment - (std::int64_t{count} - 1) * overlap;
}

void CTilingDlg::ComputeOverall()
{
    m_nOverallWidth = OverallSize(m_nColumns, m_nSegmentWidth, m_nOverlap);
    m_nOverallLength = OverallSize(m_nRows, m_nSegmentLength, m_nOverlap);
}

void CTilingDlg::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate)
        m_bTiled = GetCheck(IDC_TILED) != 0 ? TRUE : FALSE;
    else
        SetCheck(IDC_TILED, m_bTiled ? 1 : 0);
    DDX_Int(pDX, IDC_COLUMNS, m_nColumns);
    // Skipped while m_bValidate is off, so that leaving a field is not refused for its range; OK
    // still checks it.
    if (m_bValidate) DDV_MinMaxInt(pDX, m_nColumns, 1, 8);
    DDX_Int(pDX, IDC_ROWS, m_nRows);
    if (m_bValidate) DDV_MinMaxInt(pDX, m_nRows, 1, 8);
    DDX_Length(pDX, IDC_OVERLAP, m_nOverlap, m_bInch);
    if (m_bValidate) DDV_MinMaxLength(pDX, m_nOverlap, 0, kMaxOverlap, m_bInch);
    // On save these are read back from the text on show, which is why OnChangeSize stores the new
    // paper size only after its own save.
    DDX_Length(pDX, IDC_SEGMENT_WIDTH, m_nSegmentWidth, m_bInch);
    DDX_Length(pDX, IDC_SEGMENT_LENGTH, m_nSegmentLength, m_bInch);
    if (!pDX->m_bSaveAndValidate) {
        // A negative margin can get this far while its check is off; dashes then stand in for an
        // overall size.
        if (m_nOverlap < 0) {
            SetControlText(IDC_OVERALL_WIDTH, "--");
            SetControlText(IDC_OVERALL_LENGTH, "--");
        } else {
            SetControlText(IDC_OVERALL_WIDTH, FormatLength64(m_nOverallWidth, m_bInch));
            SetControlText(IDC_OVERALL_LENGTH, FormatLength64(m_nOverallLength, m_bInch));
        }
    }
}

BOOL CTilingDlg::UpdateData(BOOL save)
{
    return RunDataExchange(*this, save, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

void CTilingDlg::UpdateControls()
{
    for (int id : {IDC_COLUMNS_LABEL, IDC_COLUMNS, IDC_COLUMNS_SPACER, IDC_ROWS_LABEL, IDC_ROWS, IDC_ROWS_SPACER,
                   IDC_OVERLAP_LABEL, IDC_OVERLAP, IDC_UNIT_FIRST})
        EnableControl(id, m_bTiled != FALSE);
    SetPicture(IDC_PICTURE, !m_bTiled ? kPictureSingle : m_bOriginLower ? kPictureTiledLower : kPictureTiledUpper);
}

void CTilingDlg::OnInitDialog()
{
    RegisterShellStrings();
    if (m_bInch)
        for (int id = IDC_UNIT_FIRST; id <= IDC_UNIT_LAST; ++id) SetControlText(id, GetInchText());
    // The check mark follows from the opener's counts: 1 by 1 starts untiled, 2 by 1 starts tiled.
    m_bTiled = m_nColumns > 1 || m_nRows > 1 ? TRUE : FALSE;
    const CSize paper = m_pDevice != nullptr ? m_pDevice->GetPaperSize() : CSize(0, 0);
    m_nSegmentWidth = paper.cx;
    m_nSegmentLength = paper.cy;
    UpdateControls();
    ComputeOverall();
    UpdateData(FALSE);
}

void CTilingDlg::OnClicked(int id)
{
    if (id == IDC_TILED) {
        // DoDataExchange reads the check box ahead of the range-checked fields, so UpdateControls
        // sees the new state even if a count is refused.
        UpdateData(TRUE);
        UpdateControls();
    } else if (id == IDC_CHANGE_SIZE) {
        OnChangeSize();
    } else if (id == IDOK) {
        if (OnOK()) EndDialog(IDOK);
    } else if (id == IDCANCEL) {
        OnCancel();
        EndDialog(IDCANCEL);
    }
}

void CTilingDlg::OnKillFocus(int id)
{
    if (id != IDC_COLUMNS && id != IDC_ROWS && id != IDC_OVERLAP) return;
    m_bValidate = 0;
    // When the text cannot be read, the members are not shown again, so the user's entry stays in
    // the field.
    if (UpdateData(TRUE)) {
        ComputeOverall();
        UpdateData(FALSE);
    }
    m_bValidate = 1;
}

void CTilingDlg::OnChangeSize()
{
    if (m_pDevice == nullptr || !m_pDevice->m_hDevMode) return;
    // What the user typed so far stays on show with the new segment size.
    m_bValidate = 0;
    const BOOL read = UpdateData(TRUE);
    m_bValidate = 1;
    if (!read) return;
    CWaitCursor wait;
    m_pDevice->StampDriverExtra();
    const std::string device = m_pDevice->GetDeviceName();
    HGLOBAL changed = RunDocumentProperties(device, m_pDevice->m_hDevMode);
    // Without a result the device keeps its settings, and the segment sizes stay as they were.
    if (!changed) return;
    m_pDevice->ReplaceDevMode(device, changed);
    m_bDeviceChanged = true;
    // The paper size is asked for only after the new settings are in place; earlier it would still
    // be the old one.
    const CSize paper = m_pDevice->GetPaperSize();
    m_nSegmentWidth = paper.cx;
    m_nSegmentLength = paper.cy;
    UpdateControls();
    ComputeOverall();
    if (CVantreliaApp* app = GetVantreliaApp()) app->m_nPrintSetupTarget = 0;
    GetAppPrinter().SelectPrinter(m_pDevice->m_hDevNames, m_pDevice->m_hDevMode);
    UpdateData(FALSE);
}

bool CTilingDlg::OnOK()
{
    if (!UpdateData(TRUE)) return false;
    // Counts typed before the tick was removed are dropped, and 1 by 1 is what OnInitDialog
    // recognises as untiled.
    if (!m_bTiled) {
        m_nColumns = 1;
        m_nRows = 1;
    }
    return true;
}
