/*
 * Lets the user pick a cutter, its rotation and its cutting conditions, and keeps the choice in
 * the device's mode and in the dialog's members. A change of device or of driver properties goes
 * through RefreshDevice, which rereads the printer, decides whether the model takes machine
 * settings and then fills the controls. That decision, m_bRemote, governs which controls are
 * enabled and which values are exchanged and checked. Conditions can also be fetched from the
 * connected machine, and they reach the members only when each reading succeeded.
 */
#include "app/printing/CutSetupDlg.h"

#include <climits>
#include <optional>
#include <vector>

#include "app/shell/ShellStrings.h"
#include "app/shell/VantreliaApp.h"
#include "output/AppPrinter.h"
#include "output/CutterModels.h"
#include "output/OutputStrings.h"
#include "output/Printer.h"
#include "output/PrinterFunctions.h"
#include "output/RegPrinter.h"
#include "output/RemoteApi.h"
#include "output/RemoteApiRegistry.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"

using vantrelia::RemoteControl::AbstractRemoteApi;
using vantrelia::RemoteControl::RemoteApiRegistry;

namespace {

// Initial texts and kinds of the controls, added by the constructor. The backslash in "(?\?)"
// stops the characters from forming a trigraph; the text itself has two plain question marks.
// Those four labels are overwritten by the first exchange that fills the controls.
const tagControlSpec kControls[] = {
    {CCutSetupDlg::IDC_DEVICE, ControlKind::Combo, ""},
    {CCutSetupDlg::IDC_PROPERTY, ControlKind::Button, "Property..."},
    {CCutSetupDlg::IDC_CHANGE, ControlKind::Button, "Change..."},
    {CCutSetupDlg::IDC_STATUS, ControlKind::Label, "(?\?)"},
    {CCutSetupDlg::IDC_TYPE, ControlKind::Label, "(?\?)"},
    {CCutSetupDlg::IDC_PORT, ControlKind::Label, "(?\?)"},
    {CCutSetupDlg::IDC_COMMENT, ControlKind::Label, "(?\?)"},
    {CCutSetupDlg::IDC_MEDIA_WIDTH, ControlKind::Edit, ""},
    {CCutSetupDlg::IDC_MEDIA_LENGTH, ControlKind::Edit, ""},
    {CCutSetupDlg::IDC_WIDTH_LABEL, ControlKind::Label, "Width(&W):"},
    {CCutSetupDlg::IDC_LENGTH_LABEL, ControlKind::Label, "Length(&L):"},
    {CCutSetupDlg::IDC_UNIT_WIDTH, ControlKind::Label, "mm"},
    {CCutSetupDlg::IDC_UNIT_LENGTH, ControlKind::Label, "mm"},
    {CCutSetupDlg::IDC_WIDTH_SPIN, ControlKind::Button, ""},
    {CCutSetupDlg::IDC_LENGTH_SPIN, ControlKind::Button, ""},
    {CCutSetupDlg::IDC_ROTATION, ControlKind::Combo, ""},
    {CCutSetupDlg::IDC_ROTATE_LABEL, ControlKind::Label, "Rotate:"},
    {CCutSetupDlg::IDC_PICTURE, ControlKind::Picture, ""},
    {CCutSetupDlg::IDC_USE_MACHINE_CUT, ControlKind::Check, "Use cutting conditions of machine"},
    {CCutSetupDlg::IDC_FORCE_LABEL, ControlKind::Label, "Force:"},
    {CCutSetupDlg::IDC_FORCE, ControlKind::Edit, ""},
    {CCutSetupDlg::IDC_FORCE_UNIT, ControlKind::Label, "gf"},
    {CCutSetupDlg::IDC_SPEED_LABEL, ControlKind::Label, "Speed:"},
    {CCutSetupDlg::IDC_SPEED, ControlKind::Edit, ""},
    {CCutSetupDlg::IDC_SPEED_UNIT, ControlKind::Label, "cm/s"},
    {CCutSetupDlg::IDC_OFFSET_LABEL, ControlKind::Label, "Offset:"},
    {CCutSetupDlg::IDC_OFFSET, ControlKind::Edit, ""},
    {CCutSetupDlg::IDC_UNIT_OFFSET, ControlKind::Label, "mm"},
    {CCutSetupDlg::IDC_GET_CUT, ControlKind::Button, "Get from Machine"},
    {CCutSetupDlg::IDC_USE_MACHINE_PERFORATION, ControlKind::Check, "Use perforated cutting conditions of machine"},
    {CCutSetupDlg::IDC_PERFORATION_LENGTH_LABEL, ControlKind::Label, "Cut length:"},
    {CCutSetupDlg::IDC_PERFORATION_LENGTH, ControlKind::Edit, ""},
    {CCutSetupDlg::IDC_UNIT_PERFORATION, ControlKind::Label, "mm"},
    {CCutSetupDlg::IDC_PERFORATION_FORCE_LABEL, ControlKind::Label, "Cut force:"},
    {CCutSetupDlg::IDC_PERFORATION_FORCE, ControlKind::Edit, ""},
    {CCutSetupDlg::IDC_PERFORATION_FORCE_UNIT, ControlKind::Label, "gf"},
    {CCutSetupDlg::IDC_HALF_CUT_LENGTH_LABEL, ControlKind::Label, "Half-cut length:"},
    {CCutSetupDlg::IDC_HALF_CUT_LENGTH, ControlKind::Edit, ""},
    {CCutSetupDlg::IDC_UNIT_HALF_CUT, ControlKind::Label, "mm"},
    {CCutSetupDlg::IDC_HALF_CUT_FORCE_LABEL, ControlKind::Label, "Half-cut force:"},
    {CCutSetupDlg::IDC_HALF_CUT_FORCE, ControlKind::Edit, ""},
    {CCutSetupDlg::IDC_PERFORATION_FORCE_UNIT2, ControlKind::Label, "gf"},
    {CCutSetupDlg::IDC_GET_PERFORATION, ControlKind::Button, "Get from Machine"},
    {IDOK, ControlKind::Button, "OK"},
    {IDCANCEL, ControlKind::Button, "Cancel"},
};

const int kCutGroup[] = {CCutSetupDlg::IDC_FORCE_LABEL, CCutSetupDlg::IDC_FORCE,    CCutSetupDlg::IDC_FORCE_UNIT,
                         CCutSetupDlg::IDC_SPEED_LABEL, CCutSetupDlg::IDC_SPEED,    CCutSetupDlg::IDC_SPEED_UNIT,
                         CCutSetupDlg::IDC_OFFSET_LABEL, CCutSetupDlg::IDC_OFFSET,  CCutSetupDlg::IDC_UNIT_OFFSET,
                         CCutSetupDlg::IDC_GET_CUT};
const int kPerforationGroup[] = {
    CCutSetupDlg::IDC_PERFORATION_LENGTH_LABEL, CCutSetupDlg::IDC_PERFORATION_LENGTH, CCutSetupDlg::IDC_UNIT_PERFORATION,
    CCutSetupDlg::IDC_HALF_CUT_LENGTH_LABEL,    CCutSetupDlg::IDC_HALF_CUT_LENGTH,    CCutSetupDlg::IDC_UNIT_HALF_CUT,
    CCutSetupDlg::IDC_HALF_CUT_FORCE_LABEL,     CCutSetupDlg::IDC_HALF_CUT_FORCE,     CCutSetupDlg::IDC_PERFORATION_FORCE_UNIT2,
    CCutSetupDlg::IDC_GET_PERFORATION};
// Kept apart from kPerforationGroup because these controls also need a model with its own
// perforation force, not just manual perforation conditions.
const int kPerforationForceGroup[] = {CCutSetupDlg::IDC_PERFORATION_FORCE_LABEL, CCutSetupDlg::IDC_PERFORATION_FORCE,
                                      CCutSetupDlg::IDC_PERFORATION_FORCE_UNIT};

// The machine's value in 1/25 mm as micrometres; none when the machine gave
// no value or it does not fit.
std::optional<int> FromMachineUnits(int value)
{
    // The upper bound is tested before multiplying, so the product cannot overflow. A reading of
    // 40 gives 1000 micrometres, and a failed reading of -1 gives no value.
    if (value < 0 || value > INT_MAX / 25) return std::nullopt;
    return value * 25;
}

}  // namespace

CCutSetupDlg::CCutSetupDlg(CRegPrinter& device) : m_device(device)
{
    AddControls(kControls, std::size(kControls));
    ShowControl(IDC_WIDTH_SPIN, false);
    ShowControl(IDC_LENGTH_SPIN, false);
    // The API object is looked up only after the connection succeeded; a null result covers both a
    // failed connection and a model without an API.
    m_connect = [](const std::string& model, const std::string& printer) -> AbstractRemoteApi* {
        if (!RemoteApiRegistry::ConnectRemoteMachine(3, model, printer)) return nullptr;
        return RemoteApiRegistry::FindApi(model);
    };
}

// A printer that was not found has no capabilities, so the dialog then treats it as one without
// machine settings and with its origin at the upper side.
int CCutSetupDlg::Capabilities() const { return m_bFound ? GetModelCapabilities(m_strType, nullptr) : 0; }

// The strings are registered before LoadString needs them, and both combos are filled before
// RefreshDevice, whose closing exchange selects the rotation entry. RefreshPicture comes last
// because it uses the rotation and the model found by RefreshDevice.
void CCutSetupDlg::OnInitDialog()
{
    RegisterShellStrings();
    EnsureOutputStrings();
    ResetContent(IDC_DEVICE);
    std::vector<std::string> names;
    EnumLocalPrinters(&names);
    for (const std::string& name : names) AddString(IDC_DEVICE, name);
    m_strDeviceName = m_device.GetDeviceName();
    SelectString(IDC_DEVICE, m_strDeviceName);
    ResetContent(IDC_ROTATION);
    // The order of the entries matters: index 0 is no rotation and index 1 is 90 degrees
    // clockwise, the same numbers that m_nRotation holds.
    AddString(IDC_ROTATION, LoadString(IDS_ROTATION_NONE));
    AddString(IDC_ROTATION, LoadString(IDS_ROTATION_CLOCKWISE_90));
    SetCheck(IDC_USE_MACHINE_CUT, m_bUseMachineCut ? 1 : 0);
    SetCheck(IDC_USE_MACHINE_PERFORATION, m_bUseMachinePerforation ? 1 : 0);
    RefreshDevice();
    RefreshPicture();
}

// Rebuilds everything that depends on the device, from the printer's data, the paper size and the
// stored mode. Rotation and media size are taken from the mode, so values held in those members
// before the call are lost.
void CCutSetupDlg::RefreshDevice()
{
    std::optional<tagPrinterInfo2> info;
    // The device counts as found only when it has a name, the query succeeds and the query
    // delivers data; the else branch clears the texts of the former printer.
    m_bFound = !m_strDeviceName.empty() && GetPrinterInfo2(m_strDeviceName, &info) && info.has_value();
    if (m_bFound) {
        m_strType = info->driverName;
        m_strStatus = LoadString(info->status != 0 ? IDS_PROCESSING : IDS_READY);
        m_strPort = info->portName;
        m_strComment = info->comment;
    } else {
        m_strType.clear();
        m_strStatus.clear();
        m_strPort.clear();
        m_strComment.clear();
    }

    const CSize paper = m_device.GetPaperSize();
    DEVMODEA fields;
    const int orientation = ReadDevMode(m_device.m_hDevMode, fields) ? fields.dmOrientation : 0;
    // Portrait maps to index 0 and landscape to 1. An unreadable mode or another orientation gives
    // -1, which selects no entry in the combo.
    m_nRotation = orientation == DMORIENT_PORTRAIT ? 0 : orientation == DMORIENT_LANDSCAPE ? 1 : -1;
    // In landscape the two sides change places: a paper size of 300 by 500 gives a media width of
    // 500 and a length of 300.
    if (orientation == DMORIENT_LANDSCAPE) {
        m_nMediaWidth = paper.cy;
        m_nMediaLength = paper.cx;
    } else {
        m_nMediaWidth = paper.cx;
        m_nMediaLength = paper.cy;
    }

    const int caps = Capabilities();
    m_bRemote = (caps & DEVCAP_MACHINE_SETTINGS) != 0 ? 1 : 0;
    EnableControl(IDC_PROPERTY, !m_bRemote);
    EnableControl(IDC_CHANGE, m_bRemote != 0);
    if (m_bRemote) {
        // Starting values for the limits, in micrometres: 1 mm as the minimum of both sides and 25
        // m as the maximum length. They are set before the model's limits are requested, so a
        // limit that the request does not write keeps its start value.
        m_nMinWidth = 1000;
        m_nMinLength = 1000;
        // A model without a width limit is not checked against one.
        m_nMaxWidth = 0;
        m_nMaxLength = 25000000;
        GetModelMediaLimits(m_strType, &m_nMinWidth, &m_nMinLength, &m_nMaxWidth, &m_nMaxLength);
    }
    for (int id : {IDC_MEDIA_WIDTH, IDC_MEDIA_LENGTH, IDC_WIDTH_LABEL, IDC_LENGTH_LABEL, IDC_UNIT_WIDTH, IDC_UNIT_LENGTH})
        EnableControl(id, m_bRemote != 0);
    // On a model with machine settings the size fields are enabled but read-only: they show the
    // size taken from the mode, which changes through the properties button and not by typing.
    SetReadOnly(IDC_MEDIA_WIDTH, m_bRemote != 0);
    SetReadOnly(IDC_MEDIA_LENGTH, m_bRemote != 0);
    EnableControl(IDC_ROTATE_LABEL, true);
    EnableControl(IDC_ROTATION, true);
    // Must precede the exchange, since it sets m_bPerforationForce, which decides whether the
    // perforation force is shown as a number or as "--".
    EnableConditions();
    UpdateData(FALSE);
}

void CCutSetupDlg::RefreshPicture()
{
    // The picture number combines both choices: the rotation gives 0 or 1 and an origin at the
    // lower side adds 2, so a clockwise rotation with a lower origin gives picture 3.
    m_nPicture = m_nRotation + ((Capabilities() & DEVCAP_ORIGIN_LOWER) != 0 ? 2 : 0);
    SetPicture(IDC_PICTURE, m_nPicture);
}

// Enables the condition controls from m_bRemote and the two machine check boxes. A group is
// editable only on a model with machine settings whose matching box is not checked.
void CCutSetupDlg::EnableConditions()
{
    EnableControl(IDC_USE_MACHINE_CUT, m_bRemote != 0);
    EnableControl(IDC_USE_MACHINE_PERFORATION, m_bRemote != 0);
    const bool cut = m_bRemote && !m_bUseMachineCut;
    const bool perforation = m_bRemote && !m_bUseMachinePerforation;
    // Reset first, so the flag is set only when perforation conditions are entered by hand and the
    // application printer could be read and reports a perforation force of its own.
    m_bPerforationForce = 0;
    if (perforation) {
        CVantreliaPrinter printer;
        if (printer.InitFromAppPrinter()) m_bPerforationForce = printer.m_bPerforationForce ? 1 : 0;
    }
    for (int id : kCutGroup) EnableControl(id, cut);
    for (int id : kPerforationGroup) EnableControl(id, perforation);
    for (int id : kPerforationForceGroup) EnableControl(id, perforation && m_bPerforationForce);
}

// Moves values in both directions; pDX->m_bSaveAndValidate is true when the controls are read into
// the members. The device texts are only ever written to the controls.
void CCutSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    const BOOL inch = m_bInch;
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(IDC_TYPE, m_strType);
        SetControlText(IDC_STATUS, m_strStatus);
        SetControlText(IDC_PORT, m_strPort);
        SetControlText(IDC_COMMENT, m_strComment);
    }
    DDX_Length(pDX, IDC_MEDIA_WIDTH, m_nMediaWidth, inch);
    // A maximum of 0 means that the model has no width limit, so the check is skipped; the length
    // always has a limit on such a model.
    if (m_bRemote && m_nMaxWidth > 0) DDV_MinMaxLength(pDX, m_nMediaWidth, m_nMinWidth, m_nMaxWidth, inch);
    DDX_Length(pDX, IDC_MEDIA_LENGTH, m_nMediaLength, inch);
    if (m_bRemote) DDV_MinMaxLength(pDX, m_nMediaLength, m_nMinLength, m_nMaxLength, inch);
    if (pDX->m_bSaveAndValidate)
        m_nRotation = GetCurSel(IDC_ROTATION);
    else
        SetCurSel(IDC_ROTATION, m_nRotation);
    // Without machine settings the condition fields are disabled, so they are neither filled nor
    // checked.
    if (!m_bRemote) return;

    // While the machine's own conditions are used the fields show "--" and are not read back. This
    // keeps "--" from being parsed as a number and preserves the members' values for when the box
    // is cleared again.
    if (m_bUseMachineCut) {
        for (int id : {IDC_FORCE, IDC_SPEED, IDC_OFFSET})
            if (!pDX->m_bSaveAndValidate) SetControlText(id, "--");
    } else {
        int minForce = 0, maxForce = 0, minSpeed = 0, maxSpeed = 0, minOffset = 0, maxOffset = 0;
        GetModelConditionLimits(m_strType, &minForce, &maxForce, &minSpeed, &maxSpeed, &minOffset, &maxOffset);
        DDX_Int(pDX, IDC_FORCE, m_nForce);
        DDV_MinMaxInt(pDX, m_nForce, minForce, maxForce);
        DDX_Int(pDX, IDC_SPEED, m_nSpeed);
        DDV_MinMaxInt(pDX, m_nSpeed, minSpeed, maxSpeed);
        DDX_Length(pDX, IDC_OFFSET, m_nOffset, inch);
        DDV_MinMaxLength(pDX, m_nOffset, minOffset, maxOffset, inch);
    }
    if (m_bUseMachinePerforation) {
        for (int id : {IDC_PERFORATION_LENGTH, IDC_HALF_CUT_FORCE, IDC_HALF_CUT_LENGTH, IDC_PERFORATION_FORCE})
            if (!pDX->m_bSaveAndValidate) SetControlText(id, "--");
    } else {
        DDX_Length(pDX, IDC_PERFORATION_LENGTH, m_nPerforationLength, inch);
        // Both perforation lengths may run from 0.1 mm to 200 mm on any model, and the half-cut
        // force below has a fixed range too; only the perforation force takes its range from the
        // model.
        DDV_MinMaxLength(pDX, m_nPerforationLength, 100, 200000, inch);
        DDX_Length(pDX, IDC_HALF_CUT_LENGTH, m_nHalfCutLength, inch);
        DDV_MinMaxLength(pDX, m_nHalfCutLength, 100, 200000, inch);
        DDX_Int(pDX, IDC_HALF_CUT_FORCE, m_nHalfCutForce);
        DDV_MinMaxInt(pDX, m_nHalfCutForce, 1, 80);
        if (m_bPerforationForce) {
            // The perforation force shares the limits of the normal cutting force; the speed and
            // offset limits are requested along with them but not used here.
            int minForce = 0, maxForce = 0, minSpeed = 0, maxSpeed = 0, minOffset = 0, maxOffset = 0;
            GetModelConditionLimits(m_strType, &minForce, &maxForce, &minSpeed, &maxSpeed, &minOffset, &maxOffset);
            DDX_Int(pDX, IDC_PERFORATION_FORCE, m_nPerforationForce);
            DDV_MinMaxInt(pDX, m_nPerforationForce, minForce, maxForce);
        } else if (!pDX->m_bSaveAndValidate) {
            SetControlText(IDC_PERFORATION_FORCE, "--");
        }
    }
}

BOOL CCutSetupDlg::UpdateData(BOOL save)
{
    if (!save && m_bInch)
        for (int id = IDC_UNIT_WIDTH; id <= IDC_UNIT_HALF_CUT; ++id) SetControlText(id, GetInchText());
    return RunDataExchange(*this, save, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

void CCutSetupDlg::OnSelChange(int id)
{
    if (id == IDC_DEVICE) {
        OnDeviceChanged();
    } else if (id == IDC_ROTATION) {
        // RefreshPicture works from m_nRotation, so the combo is read into it first.
        UpdateData(TRUE);
        RefreshPicture();
        UpdateData(FALSE);
    }
}

void CCutSetupDlg::OnDeviceChanged()
{
    const std::string name = GetComboText(IDC_DEVICE);
    // With no entry selected the current device stays in use.
    if (name.empty()) return;
    m_strDeviceName = name;
    HGLOBAL names, mode;
    if (MakeDevModeAndNames(name, &names, &mode)) {
        m_device.m_hDevNames = names;
        m_device.m_hDevMode = mode;
        // The application printer is switched before RefreshDevice, because EnableConditions asks
        // it whether the cutter has a perforation force.
        GetAppPrinter().SelectPrinter(m_device.m_hDevNames, m_device.m_hDevMode);
    }
    RefreshDevice();
    RefreshPicture();
    // The former cutter's connection is of no use any more.
    RemoteApiRegistry::ReleaseCurrent();
}

void CCutSetupDlg::StoreOrientation()
{
    DEVMODEA fields;
    if (!ReadDevMode(m_device.m_hDevMode, fields)) return;
    // Only index 1 is landscape; no selection, -1, is stored as portrait.
    fields.dmOrientation = m_nRotation == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // A driver takes dmOrientation into account only when this bit marks the field as set.
    fields.dmFields |= DM_ORIENTATION;
    WriteDevMode(m_device.m_hDevMode, fields);
}

// Opens the driver's own settings for the chosen device. The rotation is read straight from the
// combo and stored first, so the driver starts with the choice on screen, and no range check can
// stand in the way.
void CCutSetupDlg::OnProperties()
{
    m_nRotation = GetCurSel(IDC_ROTATION);
    StoreOrientation();
    CWaitCursor wait;
    m_device.StampDriverExtra();
    HGLOBAL changed = RunDocumentProperties(m_strDeviceName, m_device.m_hDevMode);
    // No handle means that there is nothing to take over; the rotation stored above remains in the
    // mode.
    if (!changed) return;
    m_device.ReplaceDevMode(m_strDeviceName, changed);
    // Rotation and media size are read again from the new mode, so what was chosen in the driver's
    // settings replaces what the dialog showed.
    RefreshDevice();
    RefreshPicture();
    UpdateData(FALSE);
    if (CVantreliaApp* app = GetVantreliaApp()) app->m_nPrintSetupTarget = 0;
    GetAppPrinter().SelectPrinter(m_device.m_hDevNames, m_device.m_hDevMode);
}

// Reports a failed connection itself, so callers just return on null. An empty m_connect counts as
// a failure too.
AbstractRemoteApi* CCutSetupDlg::Connect()
{
    AbstractRemoteApi* api = m_connect ? m_connect(m_strType, m_strDeviceName) : nullptr;
    if (api == nullptr) AfxMessageBox(IDS_UNABLE_TO_CONNECT, MB_OK | MB_ICONEXCLAMATION);
    return api;
}

void CCutSetupDlg::OnGetCutConditions()
{
    AbstractRemoteApi* api = Connect();
    if (api == nullptr) return;
    // All three readings are taken before any member changes, so a failure never leaves a mix of
    // old and new conditions.
    const int force = api->GetCurrentPenForce();
    const int speed = api->GetCurrentMoveSpeed();
    const int offset = api->GetCurrentCutterOffset();
    // A getter that failed answers -1: the shown values stay.
    if (force < 0 || speed < 0 || offset < 0) {
        AfxMessageBox(IDS_UNABLE_TO_CONNECT, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_nForce = force;
    // The field shows cm/s and the reading is ten times that, so 300 becomes 30; integer division
    // drops a remainder, and 305 gives 30 as well.
    m_nSpeed = speed / 10;
    m_nOffset = offset;
    UpdateData(FALSE);
}

void CCutSetupDlg::OnGetPerforationConditions()
{
    AbstractRemoteApi* api = Connect();
    if (api == nullptr) return;
    // Both lengths are converted to micrometres right away, so a failed reading and one too large
    // to convert end in the same refusal below.
    const std::optional<int> length = FromMachineUnits(api->GetCurrentPerforationDeepLength());
    const int halfForce = api->GetCurrentPerforationHalfForce();
    const std::optional<int> halfLength = FromMachineUnits(api->GetCurrentPerforationHalfLength());
    const int force = api->GetCurrentPenForce();
    if (!length || !halfLength || halfForce < 0 || force < 0) {
        AfxMessageBox(IDS_UNABLE_TO_CONNECT, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_nPerforationLength = *length;
    m_nHalfCutForce = halfForce;
    m_nHalfCutLength = *halfLength;
    // Comes from the same getter as the normal cutting force. It is stored even when the model has
    // no perforation force of its own, in which case the field goes on showing "--".
    m_nPerforationForce = force;
    UpdateData(FALSE);
}

void CCutSetupDlg::OnClicked(int id)
{
    switch (id) {
    case IDC_PROPERTY:
    case IDC_CHANGE:
        OnProperties();
        break;
    case IDC_USE_MACHINE_CUT:
        m_bUseMachineCut = GetCheck(id) ? 1 : 0;
        // The controls are enabled first because this also updates m_bPerforationForce, which the
        // exchange after it depends on. Clearing the box brings the members' values back in place
        // of "--".
        EnableConditions();
        UpdateData(FALSE);
        break;
    case IDC_USE_MACHINE_PERFORATION:
        m_bUseMachinePerforation = GetCheck(id) ? 1 : 0;
        EnableConditions();
        UpdateData(FALSE);
        break;
    case IDC_GET_CUT:
        OnGetCutConditions();
        break;
    case IDC_GET_PERFORATION:
        OnGetPerforationConditions();
        break;
    case IDOK:
        // A refused value keeps the dialog open, so the user can correct it.
        if (OnOK()) EndDialog(IDOK);
        break;
    case IDCANCEL:
        OnCancel();
        EndDialog(IDCANCEL);
        break;
    default:
        break;
    }
}

bool CCutSetupDlg::OnOK()
{
    // The rotation shown is the one stored, whatever else the checks refuse.
    m_nRotation = GetCurSel(IDC_ROTATION);
    StoreOrientation();
    // Sizes and conditions end up in the members only; the orientation is the one value written to
    // the device's mode here.
    return UpdateData(TRUE) != FALSE;
}
