// The output dialog's logic: device, conditions, colour selection, preview zoom and the checks before cutting.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawObjectList.h"
#include "output/ColorListCtrl.h"
#include "output/OutputDocument.h"
#include "output/PreviewWnd.h"
#include "platform/Rect.h"

class CAlineOperetion;
class CCutler;
class CDivCut;
class CPrintinfoOperation;

// What the output dialogs read and write of the document and of its first
// view. The application implements it; output/ never sees the view itself.
class IOutputDialogHost {
public:
    virtual ~IOutputDialogHost() = default;
    virtual const IOutputDocument& GetOutputDocument() const = 0;
    // The tiling record (columns, rows, overlaps).
    virtual const CDivCut& GetDivCut() const = 0;
    // The view's output selection (0 all, 1 cut lines, 2 perforated lines),
    // all-colours and cut-in-colour-order flags and colour list.
    virtual int GetOutputSelection() const = 0;
    virtual void SetOutputSelection(int selection) = 0;
    virtual void SetAllColors(bool all) = 0;
    virtual void SetColorOrder(bool order) = 0;
    virtual void SetOutputColors(const std::vector<CColorListItemInfo>& colors) = 0;
    // The cutting device's capability word as the view keeps it.
    virtual unsigned int GetDeviceFlags() const = 0;
    // The current tile, 1-based.
    virtual const int* GetCurrentTile() const = 0;
    // The view's cutting setup command; false while the program has none.
    virtual bool CanRunCutSetup() const = 0;
    virtual void RunCutSetup(const tagCutConditions& conditions) = 0;
};

// The preview half of the output dialogs: objects, copy layout, paper, fit
// and zoom. The tile preview derives from it as well.
class CAbstractOutputDlg {
public:
    explicit CAbstractOutputDlg(bool inch);
    virtual ~CAbstractOutputDlg() = default;
    CAbstractOutputDlg(const CAbstractOutputDlg&) = delete;
    CAbstractOutputDlg& operator=(const CAbstractOutputDlg&) = delete;

    // Takes references to the page's objects (group frames left out), resets
    // the copy layout and paper information and prepares the renderer.
    void Init(CAlineOperetion* copyLayout, CPrintinfoOperation* paperInfo, const CDrawObjectList* pageObjects,
              IOutputDialogHost* host, const CRect& margins, int copyCount, int copyGap, int copyOrder);

    // The tiled media size less twice the insets and the margins; fills the
    // copy layout's rectangles and lays the copies out again.
    virtual CSize GetUsableArea(int insetX, int insetY);
    // Measures the media and lays the copies out; the preview takes content,
    // copy layout and the fit scale.
    virtual void CreatePreview();
    virtual void InitRenderer() = 0;

    // The preview window's outer size and the scroll bars' thickness, which
    // the widget reports before the first layout.
    void SetPreviewGeometry(CSize outer, int vScrollWidth, int hScrollHeight);
    double FitScale();
    void ResetZoom();
    void StartZoomMode();
    // Zooms about a cursor given in preview-window pixels.
    void ZoomIn(CPoint cursor);
    void ZoomOut(CPoint cursor);
    // A press in the preview: zooms in zoom mode; true when it was taken.
    bool OnPreviewButtonDown(CPoint cursor, bool left);

    CPreviewWnd& GetPreview() { return m_preview; }
    const CDrawObjectList& GetObjects() const { return m_objects; }
    double GetScale() const { return m_dScale; }
    int GetZoomIndex() const { return m_nZoomIndex; }
    bool IsZoomMode() const { return m_nZoomMode == 1; }
    CSize GetMediaSize() const { return CSize(m_nMediaWidth, m_nMediaHeight); }
    CSize GetTiledSize() const { return m_szTiled; }

    static constexpr double kZoomFactors[7] = {0.25, 0.5, 1, 2, 4, 8, 16};

protected:
    // The renderer both dialogs preview with: the dialog's objects at the
    // preview scale, offset (10, 10), mode 0, the view's output selection.
    // Its colour filter stays as the last output dialog left it.
    void SetUpRenderer();
    void Layout();
    void ApplyScale();
    void ZoomAbout(CPoint cursor, int newIndex);

    bool m_bInch;
    IOutputDialogHost* m_pHost = nullptr;
    CAlineOperetion* m_pCopyLayout = nullptr;
    CPrintinfoOperation* m_pPaperInfo = nullptr;
    CDrawObjectList m_objects;
    double m_dScale = 0.0;
    int m_nZoomMode = 0;
    CPreviewWnd m_preview;
    int m_nMediaWidth = 0;
    int m_nMediaHeight = 0;
    CRect m_rcMargins;
    int m_nCopyCount = 1;
    int m_nCopyGap = 0;
    int m_nCopyOrder = 0;
    int m_nZoomIndex = 2;
    int m_nPlaceholderId = 1218;
    CCutler* m_pRenderer = nullptr;
    CSize m_szTiled;
    CSize m_szPreviewOuter;
    int m_nVScrollWidth = 0;
    int m_nHScrollHeight = 0;
    double m_dFitScale = 0.0;
};

// The output dialog ("Cut"). The Qt dialog mirrors these control states and
// forwards the user's actions as calls.
class COutputDialog : public CAbstractOutputDlg {
public:
    explicit COutputDialog(bool inch);

    void InitRenderer() override;
    void OnInitDialog();

    // Quality in and out: the stored quality against the dialog's code
    // (-1 machine settings, 0 HI-SPEED, 1 NORMAL, 2 HEAVY).
    static int QualityToCode(int stored);
    static int CodeToQuality(int code);
    void SetSettings(const tagCutConditions& settings);
    tagCutConditions GetSettings() const;

    void ReadDevice();
    void EnableColorControls();
    void BuildColorLists();
    void UpdateOkButton();
    void RecomputeMoveToOrigin();

    // User actions.
    void OnSelectCutColor(bool checked);
    void OnAddMarked();         // ">"
    void OnAddAll();            // ">>"
    void OnAddItem(int index);  // double click on an available colour
    void OnRemoveSelected();    // "<"
    void OnRemoveAll();         // "<<"
    void OnRemoveItem(int index);
    void OnMoveUp();
    void OnMoveDown();
    void OnColorOrder(bool checked);
    void OnOutputSelection(int index);
    void OnOverlap(int index) { m_nOverlap = index - 1; }
    void OnQuality(int index) { m_nQualityCode = index - 1; }
    void OnMoveToOrigin(bool checked);
    void OnChange();
    // The checks before cutting; true when the dialog may close with OK.
    bool OnOK();

    // Controls as the dialog shows them.
    struct tagControls {
        std::string name = "??????", status = "??????", port = "??????";
        bool selectCutColor = false;
        bool colorOrder = true;
        bool availableEnabled = false, selectedEnabled = false, colorOrderEnabled = false, upDownEnabled = false;
        bool overlapEnabled = true, qualityEnabled = true;
        int overlapIndex = 0, qualityIndex = 0, outputIndex = 0;
        bool cutValuesEnabled = true, perforationValuesEnabled = true, perforationForceEnabled = true;
        // force, speed, offset, perforation length, half-cut length,
        // half-cut force, perforation force
        std::string force, speed, offset, perforationLength, halfCutLength, halfCutForce, perforationForce;
        std::string unit = "mm";
        bool moveToOrigin = false, moveToOriginEnabled = true;
        bool okEnabled = false;
        bool changeEnabled = false;
    };
    const tagControls& Controls() const { return m_controls; }
    CColorListCtrl& GetAvailableList() { return m_available; }
    CSelectedColorListCtrl& GetSelectedList() { return m_selected; }
    const std::vector<CColorListItemInfo>& GetColorCollection() const { return m_colors; }
    const std::string& GetDriverName() const { return m_strDriverName; }
    const std::string& GetPrinterName() const { return m_strPrinterName; }
    bool GetMoveToOrigin() const { return m_bMoveToOrigin; }
    // The preview needs repainting (the widget clears it).
    bool m_bPreviewDirty = false;

    // The three combos' texts.
    static std::vector<std::string> OverlapItems();
    static std::vector<std::string> QualityItems();
    static std::vector<std::string> OutputItems();

private:
    void ShowValues();
    void RefreshColors();
    void MoveToSelected(const std::vector<int>& indices);
    void MoveToAvailable(const std::vector<int>& indices, int mark);
    bool IsPrintToFile(const std::string& port) const;

    tagControls m_controls;
    CColorListCtrl m_available;
    CSelectedColorListCtrl m_selected;
    std::string m_strDriverName;
    std::string m_strPrinterName;
    std::vector<CColorListItemInfo> m_colors;
    int m_nForce = 0, m_nSpeed = 0, m_nOffset = 0, m_nPerforationLength = 0, m_nHalfCutForce = 0,
        m_nHalfCutLength = 0, m_nPerforationForce = 0;
    int m_nOverlap = -1;
    int m_nQualityCode = -1;
    bool m_bUseMachineCut = true;
    bool m_bUseMachinePerforation = true;
    bool m_bPerforationForce = false;
    bool m_bMoveToOrigin = false;
};
