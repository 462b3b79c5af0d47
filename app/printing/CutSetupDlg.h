// The Cutting Setup dialog: the cutting device, its media and rotation, and the cutting and perforation conditions.
#pragma once

#include <functional>
#include <string>

#include "app/shell/DialogModel.h"

class CRegPrinter;
namespace vantrelia::RemoteControl {
class AbstractRemoteApi;
}

// The user chooses the cutting device among the local queues, sees its
// status, driver, port and comment, its media and rotation, opens the
// driver's own settings, and edits the document's conditions within the
// model's limits or takes them from the cutter. The device choice and the
// driver's changes act on the application's cutting device at once; the
// opener puts the former device back on Cancel.
class CCutSetupDlg : public CDialogModel {
public:
    static constexpr int kTemplateId = 315;
    enum : int {
        IDC_UNIT_WIDTH = 1002,
        IDC_UNIT_LENGTH = 1003,
        IDC_UNIT_OFFSET = 1004,
        IDC_UNIT_PERFORATION = 1005,
        IDC_UNIT_HALF_CUT = 1006,
        IDC_PICTURE = 1092,
        IDC_STATUS = 1221,
        IDC_PORT = 1222,
        IDC_FORCE_UNIT = 1227,
        IDC_SPEED_UNIT = 1228,
        IDC_PERFORATION_FORCE_UNIT2 = 1236,
        IDC_PROPERTY = 1239,
        IDC_MEDIA_WIDTH = 1241,
        IDC_MEDIA_LENGTH = 1242,
        IDC_WIDTH_LABEL = 1247,
        IDC_LENGTH_LABEL = 1248,
        IDC_DEVICE = 1252,
        IDC_ROTATION = 1253,
        IDC_WIDTH_SPIN = 1254,
        IDC_LENGTH_SPIN = 1255,
        IDC_FORCE = 1256,
        IDC_GET_CUT = 1258,
        IDC_GET_PERFORATION = 1259,
        IDC_SPEED = 1260,
        IDC_OFFSET = 1261,
        IDC_PERFORATION_LENGTH = 1262,
        IDC_HALF_CUT_LENGTH = 1263,
        IDC_HALF_CUT_FORCE = 1264,
        IDC_COMMENT = 1265,
        IDC_CHANGE = 1266,
        IDC_FORCE_LABEL = 1268,
        IDC_SPEED_LABEL = 1269,
        IDC_OFFSET_LABEL = 1270,
        IDC_PERFORATION_LENGTH_LABEL = 1272,
        IDC_HALF_CUT_LENGTH_LABEL = 1273,
        IDC_HALF_CUT_FORCE_LABEL = 1274,
        IDC_ROTATE_LABEL = 1275,
        IDC_TYPE = 1277,
        IDC_USE_MACHINE_CUT = 1280,
        IDC_USE_MACHINE_PERFORATION = 1281,
        IDC_PERFORATION_FORCE_LABEL = 1330,
        IDC_PERFORATION_FORCE = 1331,
        IDC_PERFORATION_FORCE_UNIT = 1332,
    };
    // The device pictures: 56 x 56 images of one strip, four of them
    // (upper-side origin unturned and turned, lower-side origin likewise).
    static constexpr int kPictureStrip = 243;
    static constexpr int kPictureSize = 56;

    // `device` is the application's cutting-device selection.
    explicit CCutSetupDlg(CRegPrinter& device);

    void OnInitDialog() override;
    void OnClicked(int id) override;
    void OnSelChange(int id) override;
    bool OnOK() override;

    BOOL UpdateData(BOOL save);
    void RefreshDevice();
    void RefreshPicture();
    void EnableConditions();

    // How "Get from Machine" reaches the cutter: the adapter of the
    // connected cutter, or null when none answers. The program connects
    // through the remote-control registry; tests script a cutter.
    std::function<vantrelia::RemoteControl::AbstractRemoteApi*(const std::string& model, const std::string& printer)>
        m_connect;

    std::string m_strDeviceName;
    std::string m_strType;
    std::string m_strStatus;
    std::string m_strPort;
    std::string m_strComment;
    int m_nMediaWidth = 0;
    int m_nMediaLength = 0;
    int m_nMinWidth = 0;
    int m_nMaxWidth = 0;
    int m_nMinLength = 0;
    int m_nMaxLength = 0;
    int m_nRotation = -1;
    int m_nPicture = 0;
    int m_nForce = 0;
    int m_nSpeed = 0;
    int m_nOffset = 0;
    int m_nPerforationLength = 0;
    int m_nHalfCutForce = 0;
    int m_nHalfCutLength = 0;
    int m_nPerforationForce = 0;
    BYTE m_bPerforationForce = 0;
    BYTE m_bUseMachineCut = 0;
    BYTE m_bUseMachinePerforation = 0;
    BYTE m_bInch = 0;
    BYTE m_bRemote = 0;

private:
    void DoDataExchange(CDataExchange* pDX);
    void OnDeviceChanged();
    void OnProperties();
    void OnGetCutConditions();
    void OnGetPerforationConditions();
    // Writes the rotation into the device mode as its orientation.
    void StoreOrientation();
    int Capabilities() const;
    vantrelia::RemoteControl::AbstractRemoteApi* Connect();

    CRegPrinter& m_device;
    bool m_bFound = false;
};
