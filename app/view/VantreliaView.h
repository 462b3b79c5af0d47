// The document view: selection, tools, output state, painting and commands.
#pragma once

#include <memory>
#include <vector>

#include "app/document/DocumentView.h"
#include "app/view/SheetView.h"
#include "app/view/ViewDevice.h"
#include "app/view/ViewHost.h"
#include "app/view/ViewPrint.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawView.h"
#include "output/ColorListItemInfo.h"
#include "platform/DeviceContext.h"
#include "platform/PrintInfo.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CAppSettings;
class CCmdUI;
class CVantreliaPrinter;
class CDrawDocument;
class CDrawObject;
class CDrawPage;
class CObject;
class IPropertyControllerLink;
class ISymbolPane;

// Update hints the document and the objects send to the view.
enum : long {
    kHintRepaintAll = 0,
    kHintRepaintObject = 1,
    kHintDropFromSelection = 2,
    kHintNothing = 3,
    kHintRepaintSelection = 4,
    kHintSelectObject = 5,
    kHintDeselectObject = 6,
    kHintReloadColors = 7,
    kHintShowImage = 8,
};

// The paste point and the connect points use these for "none".
inline constexpr int kNoPastePoint = static_cast<int>(0x80000000u);

// The clipboard format of the program's objects, registered by every view.
extern UINT g_cfVantreliaObject;

// The document view: the sheet on which the current page is shown and
// edited. It owns the selection (pointers into the current page, in the
// order the user picked them) and hands mouse and key input to the current
// drawing tool. A thin window (IViewHost) shows it.
class CVantreliaView : public CSheetView, public CDocumentView {
public:
    // Fallback sheet when no printer can be used: 72 dpi, 6400 x 11600 dots.
    static constexpr int kFallbackDpi = 72;
    static constexpr int kFallbackWidth = 6400;
    static constexpr int kFallbackHeight = 11600;
    static constexpr int kSheetMargin = 48;
    static constexpr int kShadowOffset = 6;

    // `settings` are the preferences the view copies its colours and grid
    // from; null takes a record of defaults.
    explicit CVantreliaView(IViewHost* host = nullptr, const CAppSettings* settings = nullptr);
    ~CVantreliaView() override;

    void SetViewHost(IViewHost* host);
    IViewHost* GetViewHost() const { return m_pViewHost; }
    void SetDocument(CDrawDocument* document) { m_pDocument = document; }
    CDrawDocument* GetDocument() const { return m_pDocument; }
    void SetController(IPropertyControllerLink* controller) { m_pController = controller; }
    IPropertyControllerLink* GetController() const { return m_pController; }
    // The symbol pane the initial update hands the document and the symbol
    // folder ("Symbol/" in the application's data folder); null: no pane.
    void SetSymbolPane(ISymbolPane* pane) { m_pSymbolPane = pane; }
    ISymbolPane* GetSymbolPane() const { return m_pSymbolPane; }
    const CAppSettings& GetSettings() const;

    void OnInitialUpdate();
    void OnUpdate(CDrawView* sender, long hint, CObject* hintObject) override;
    // Sheet colours and grid record from the preferences.
    void LoadColorsAndGrid();
    // Takes the cutting device that start-up has read: the device flags and
    // the sheet as the view takes them when it is made, and for the
    // document the media size of the device's printable area. FALSE
    // (nothing changed) without a device.
    BOOL TakeCuttingDevice();

    // CDrawView.
    CPoint DocToClient(const CPoint& point) const override;
    using CSheetView::DocToClient;
    CRect DocToClientRect(const CRect& rect) const override;
    double GetScale() const override { return m_dScale; }
    void DrawPolyline(DeviceContext* dc, const CPoint* points, int count, int dx, int dy) override
    {
        CSheetView::DrawPolyline(dc, points, count, dx, dy);
    }
    void DrawPolygon(DeviceContext* dc, const CPoint* points, int count, int dx, int dy) override
    {
        CSheetView::DrawPolygon(dc, points, count, dx, dy);
    }
    void DocToClientPoints(CPoint* points, int count) const override { CSheetView::DocToClientPoints(points, count); }
    void DrawRectangle(DeviceContext* dc, const CRect& rect, int dx, int dy) override
    {
        CSheetView::DrawRectangle(dc, rect, dx, dy);
    }
    int GetGridType() const override { return m_nGridType; }
    CArray<CPoint> GetConnectPoints() const override;
    void ResetConnectPoints() override;
    int GetOutputObjectFilter() const override { return m_nOutputFilter; }
    BOOL GetOutputShift() const override { return m_bOutputShift; }
    BOOL IsAllColors() const override { return m_bAllColors; }
    BOOL IsColorOrder() const override { return m_bColorOrder; }
    unsigned int GetCutterCapabilities() const override { return m_nDeviceFlags; }
    int GetCutColorCount() const override { return static_cast<int>(m_outputColors.size()); }
    COLORREF GetCutColor(int index) const override;
    bool GetCutColorPerforated(int index) const override;
    unsigned int GetCutDeviceFlags() const override { return m_nDeviceFlags; }
    int GetCutPageHeight() const override;

    // CDocumentView.
    void SelectObject(CDrawObject* object) override { SelectObject(object, FALSE); }
    void SelectObjects(const std::vector<CDrawObject*>& objects) override { SelectObjects(objects, FALSE); }
    void DeselectObject(CDrawObject* object) override { DeselectObject(object, FALSE); }
    unsigned int GetDeviceFlags() const override { return m_nDeviceFlags; }
    void PostCommand(UINT id) override;
    BOOL ScreenToDocPoint(CPoint& point) const override;
    void ClientToDocPoint(CPoint& point) const override;
    CPoint GetCursorScreenPos() const override;
    BOOL EnableMainWindow(BOOL enable) override;
    CSize GetSheetSize() const override { return m_sizeSheet; }

    // The selection, in the order the objects were picked.
    CDrawObjectList* GetSelection() override;
    BOOL IsInSelection(const CDrawObject* object) const;
    CDrawObject* GetSelectionHead() const;
    int GetSelectionCount() const;
    std::vector<CDrawObject*> GetSelectedObjects() const;
    void InvalidateObject(CDrawObject* object) override;
    void InvalidateSelection();

    // Selection rules: a grouped object selects its whole group (members and
    // frame) when it is the group's last member; selection modes 1 for a
    // single object, 3 for several or for a group holding a text on a curve.
    void SelectObject(CDrawObject* object, BOOL invalidate);
    // Every object of the list in list order; null does nothing. The
    // property controller hears of the new selection once, at the end.
    void SelectObjects(const CDrawObjectList* objects, BOOL invalidate);
    void SelectObjects(const std::vector<CDrawObject*>& objects, BOOL invalidate);
    // While one lives, selecting an object does not tell the property
    // controller: whoever selects many objects tells it once when done (its
    // panes read the whole selection, so telling it at every object costs
    // the square of their number).
    class CQuietSelection {
    public:
        explicit CQuietSelection(CVantreliaView& view) : m_view(view) { ++m_view.m_nQuietSelection; }
        ~CQuietSelection() { --m_view.m_nQuietSelection; }
        CQuietSelection(const CQuietSelection&) = delete;
        CQuietSelection& operator=(const CQuietSelection&) = delete;

    private:
        CVantreliaView& m_view;
    };
    // Null empties the selection.
    void DeselectObject(CDrawObject* object, BOOL invalidate);
    void DropFromSelection(CDrawObject* object);
    // Rubber-band selection of the current page's objects in a document
    // rectangle; with Ctrl held objects merely touching it count.
    void SelectInRect(const CRect& rect);
    // Gives a selected object the handles of its place in the selection
    // (1 size, 2 rotate and slant, 3 plain boxes). A text being typed into
    // shows no handles: given them, it is no longer typed into. A curve
    // being drawn or node-edited stays so: the tool that edits it keeps it.
    static void GiveSelectionMode(CDrawObject* object, int mode);
    // Output-enabled flags from the display toggles, and the selected
    // objects that became hidden leave the selection.
    void ApplyVisibility();
    void DropHiddenFromSelection();

    // The objects of the current page, front-most first; empty without a
    // document or a page.
    virtual std::vector<CDrawObject*> GetPageObjects() const;
    CDrawPage* GetCurrentPage() const;

    // Repaint requests, in client coordinates plus scroll.
    void InvalidateAll() override { InvalidateAll(true); }
    void InvalidateAll(bool erase);
    void InvalidateLogicalRect(const CRect& rect, bool erase);

    // Input from the window: client points (no scroll), Windows flags.
    void OnLButtonDown(UINT flags, const CPoint& client);
    void OnLButtonUp(UINT flags, const CPoint& client);
    void OnLButtonDblClk(UINT flags, const CPoint& client);
    void OnRButtonDown(UINT flags, const CPoint& client);
    void OnMouseMove(UINT flags, const CPoint& client);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    // Whether the current tool takes a key that a menu command also names.
    BOOL ToolTakesKey(UINT key);
    // Asks the current tool for the cursor; FALSE when no tool answered.
    BOOL OnSetCursor();
    // Tool commands 32769 to 32777 and their update handler.
    BOOL OnToolCommand(UINT id);
    void OnUpdateToolCommand(CCmdUI* cmdUI);

    // Mouse capture and cursors through the window.
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const;
    void SetCursor(int cursorId);
    // Client point plus the scroll position.
    CPoint ToLogical(const CPoint& client) const;
    CPoint GetScrollPosition() const;

    // Painting of the whole client area into `dc`, whose viewport origin
    // maps logical pixels (client plus scroll) to the device. `clip` is the
    // area being painted, in logical pixels.
    void OnDraw(DeviceContext* dc, const CRect& clip);

    // ---- output to the cutter and the print device
    // "Cutting..." (32787): the tile previews of a tiled document, the output
    // dialog and the cut.
    void OnCutting();
    // The output dialog and, on OK, the cut with the job record of the
    // application's printer.
    void CutOutput(PRINTDLG pd, CVantreliaPrinter* printer);
    // Creates the cutter's job context for the device mode and runs the job.
    void PrintToCutter(const HGLOBAL& devMode, const std::string& deviceName);
    // The direct print (57608) on the application's printer: every page, no dialog.
    void OnFilePrintDirect();
    // The print loop over the job's page range.
    void RunPrintJob(CPrintInfo& info);
    // Sheet, tile size, media size and (with refreshFlags) the device flags
    // from a printer; nothing changes when it cannot be measured.
    void ApplyPrinterLayout(PRINTDLG* pd, BOOL refreshFlags);
    // The device flags afresh from the application's printer.
    void RefreshDeviceFlags() override;
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(DeviceContext* dc, CPrintInfo* info);
    virtual void OnPrint(DeviceContext* dc, CPrintInfo* info);
    virtual void OnEndPrinting(DeviceContext* dc, CPrintInfo* info) {}
    // Whether printing goes on for the page: without a known page count only
    // the first page is printed.
    virtual void OnPrepareDC(DeviceContext* dc, CPrintInfo* info);
    // Frame lines of the current tile on the edges that meet another tile.
    void DrawTileFrames(DeviceContext* dc);
    // The framework's preparation: the defaults of the application's printer
    // for a direct print or a preview, else the print dialog. The chosen
    // printer goes back into the selection print setup works on.
    BOOL DoPreparePrinting(CPrintInfo* info);
    // ---- print device, previews, set-up and tiling
    // "Print & Cut" (33095): print-and-cut on or off; switching it on resets tiling.
    void OnPrintAndCut();
    // "Print..." (57607): the pictures and crop marks on the print device; the
    // Print button of a cutting preview cuts instead.
    void OnFilePrint();
    // "Print Preview" (57609) on the print device, "Cutting Preview" (32788)
    // on the cutting device.
    void OnFilePrintPreview();
    void OnCuttingPreview();
    // "Set up the printer..." (57606): the print device's queue, paper and
    // orientation; the crop-mark area follows the new paper.
    void OnFilePrintSetup();
    // "Cutting Setup..." (32789) and "Tiling..." (33111).
    void OnCuttingSetup();
    void OnTiling();
    // The preview window closed: the printer is given back later, after the
    // window is gone (OnRefreshPrinter).
    void OnEndPrintPreview();
    void OnRefreshPrinter();
    // The print device's paper in micrometres and the crop-mark area clamped
    // to it; FALSE when the application's printer cannot be measured.
    BOOL MeasurePrintPaper(CSize* paper);
    // While a job runs the window shows its last image: the job and the
    // screen share the mapping and the clamp rectangle.
    bool IsPrintJobRunning() const { return m_bPrintJobRunning; }

    tagViewPrintHooks m_printHooks;

    BOOL m_bOutputToCutter = 1;
    int m_nOutputFilter = 0;
    int m_bOutputShift = 0;
    BYTE m_bAllColors = 1;
    BYTE m_bColorOrder = 0;
    std::vector<CColorListItemInfo> m_outputColors;  // in cut order
    CPoint m_ptPanAnchor;
    int m_nPanMode = 0;
    int m_nPrintDeviceMode = 0;
    int m_bPreview = 0;
    CSize m_sizeTile;
    int m_nCurrentTile = 1;
    BOOL m_bShowCutLines = 1;
    BOOL m_bShowPerforated = 1;
    BOOL m_bShowImage = 1;
    int m_nPasteCount = 0;
    unsigned int m_nDeviceFlags = 0;
    CPoint m_ptPaste{kNoPastePoint, kNoPastePoint};
    std::vector<CPoint> m_connectPoints{CPoint(-1, -1), CPoint(-1, -1)};
    int m_nOutputDialogState = 0;
    CSize m_sizeShadowOffset{kShadowOffset, kShadowOffset};

    // What painting reads of the document besides its page: the page size,
    // the tiling record, the print-and-cut values and the print device's
    // paper. The document fills them; zero means none.
    struct tagPaintRecords {
        CSize pageSize;
        int tileColumns = 1;
        int tileRows = 1;
        int tileOverlapX = 0;
        int tileOverlapY = 0;
        BOOL printAndCut = FALSE;
        CRect cropMargins;
        CSize cropArea;
        CSize paperSize;
    };
    tagPaintRecords m_paint;

    // Kinds of objects the view and the drawing tools treat apart.
    static bool IsGroupFrame(const CDrawObject* object);
    static bool IsPicture(const CDrawObject* object);
    static bool IsTextOnCurve(CDrawObject* object);

protected:
    // The page's frame of a group, or null.
    CDrawObject* FindPageGroupFrame(int groupId) const;
    // The page's members of the object's group (not the frame), front first.
    std::vector<CDrawObject*> GroupMembersOf(const CDrawObject* object) const;
    // Maps a document rectangle to the client area and invalidates it grown
    // by 16 pixels.
    void InvalidateDocRect(const CRect& docRect);
    void RemoveFromSelection(const CDrawObject* object);
    // The selection is about to change: the commands' states and the
    // property panes follow it.
    void SelectionChanging();
    void PaintPictures(DeviceContext* dc);
    // The page size, tiling and print-and-cut values of the document, or
    // m_paint's without one.
    tagPaintRecords CollectPaintRecords() const;
    void PaintPage(DeviceContext* dc);

    // Reads the cutting device into the device flags and the sheet.
    BOOL ApplyCuttingDevice();
    // Takes a measured cutting device into the device flags and the sheet.
    BOOL ApplyCuttingDevice(const tagViewDevice& device);
    // Makes the cutting device the application's printer.
    void SelectCuttingDevice();
    // Makes the print device the application's printer (none when there is
    // no print device, so nothing meant for paper reaches the cutter).
    void SelectPrintDevice();
    // The print preview of the application's printer as it is now.
    void DoPrintPreview();
    // Ends print-device mode: the cutting device is the printer again and
    // lays the sheet out.
    void EndPrintDeviceMode();
    // After the print device was the printer: the cutting device, or no
    // printer at all when there is none.
    void RestoreCuttingDevice();
    // Printing and previews lay the sheet out for their printer and back,
    // which scrolls the view to the layout's edge: the view keeps where the
    // user was before and returns there once the sheet is the cutter's again.
    void RememberScrollPosition();
    void ReturnToScrollPosition();
    // The message that there is no cutter to cut with, or, when the print
    // server takes calls but does not answer them, that it does not answer.
    void ReportNoCutter();

    bool m_bPrintJobRunning = false;
    // Set by the progress window's Cancel while a page is drawn.
    bool m_bCancelJob = false;
    IPrintProgress* m_pProgress = nullptr;
    // Where printing or a preview found the view; kept until it is over.
    bool m_bReturnScroll = false;
    CPoint m_ptReturnScroll;

    IViewHost* m_pViewHost = nullptr;
    CDrawDocument* m_pDocument = nullptr;
    IPropertyControllerLink* m_pController = nullptr;
    int m_nQuietSelection = 0;
    ISymbolPane* m_pSymbolPane = nullptr;
    const CAppSettings* m_pSettings = nullptr;
    std::unique_ptr<CAppSettings> m_defaultSettings;
    CDrawObjectList m_selection;
};
