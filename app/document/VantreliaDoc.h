// The document: pages, records, pens, undo, file reading and writing, page output.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "app/document/DocumentView.h"
#include "app/document/FontReplaceMap.h"
#include "app/settings/CutSettings.h"
#include "drawing/DivCut.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawObjectList.h"
#include "output/OutputDocument.h"
#include "output/PrintCutInfo.h"
#include "platform/Array.h"
#include "platform/DeviceContext.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CAppSettings;
class CArchive;
class CBoldTTFont;
class CDrawPage;
class CFile;
class CPolylineFont;
class CDrawPicture;
class CPictureLoadProgress;
class CUndoFile;
class CVantreliaDib;
class ISymbolPane;
struct tagMetafilePict;

// The Import dialog's filter last confirmed (1 pictures, 2 design files,
// 3 Illustrator/EPS, 4 all files; 0 at start). Kept for the process only.
extern int g_nImportFilterIndex;

// Command ids routed to the document.
enum : UINT {
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
};

// The update state of a menu item or tool button.
struct CCmdUIState {
    BOOL enabled = FALSE;
    void Enable(BOOL on = TRUE) { enabled = on; }
};

// The document of the single-document program: its pages with their drawing
// objects, the media size, the objects taken off the pages but kept for
// undo, the undo and redo history, and the records stored with it (print and
// cut, tiling, cutting conditions).
//
// The document owns its pages, each page its objects, and the document the
// objects of m_removedObjects. The head of the undo list always describes
// the present; Undo moves it to the redo list and restores the next one.
class CVantreliaDoc : public CDrawDocument, public IOutputDocument {
public:
    // Asks for the default font once, from the preferences' default face.
    explicit CVantreliaDoc(CAppSettings* preferences = nullptr);
    ~CVantreliaDoc() override;
    CVantreliaDoc(const CVantreliaDoc&) = delete;
    CVantreliaDoc& operator=(const CVantreliaDoc&) = delete;

    // ---- lifecycle
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const std::string& path);
    virtual void DeleteContents();
    // The native file in both directions. The records are read and written
    // by the file's own code; this document part only drives the open.
    virtual void Serialize(CArchive& ar);
    // The 128-byte header of the native file; returns the version (the
    // current one when writing). Reading takes the file's version as the
    // document version, or throws for a wrong signature or version.
    int SerializeHeader(CArchive& ar);
    // Writes the document to a temporary file next to path and puts it in
    // place of the old file only once it is complete. Failures are reported,
    // naming the file the user chose.
    virtual BOOL OnSaveDocument(const std::string& path);
    // A modified document asks "Save changes to <title>?": Yes saves (FALSE
    // when that fails or the user gives up choosing a path), No goes on
    // without saving, Cancel returns FALSE and changes nothing.
    BOOL SaveModified();
    // Saves under path, or, with an empty path, under a path the user
    // chooses (Save As; ".vnl" is added when missing). On success the
    // document takes the path and its name as its title.
    BOOL DoSave(const std::string& path);
    // Save: under the document's path, or as Save As when it has none or
    // the file cannot be written.
    BOOL DoFileSave();
    // Reads a native file (a symbol) for insertion: the objects of its first
    // page, owned by the caller from then on, are appended to objects, and
    // the file's origin side goes to originLower when given. Every page read
    // is deleted. TRUE only when objects were read; errors are not reported.
    BOOL LoadObjectsFromFile(const std::string& path, CDrawObjectList* objects, int* originLower = nullptr);
    // Inserts the objects of a native file as one undo step, selected, with
    // their groups rebuilt: centred on a client point, or moved to the
    // origin without one. FALSE (nothing inserted) when the file gives none.
    BOOL InsertSymbol(const std::string& path, const CPoint* client);

    // ---- page output
    // Draws a page (1-based; 0 or less the current page) in cut order with
    // the decoration pens silenced; returns TRUE when a page was drawn.
    int DrawPage(DeviceContext* dc, CDrawView* view, int page, BOOL selectedOnly);
    // Writes the current page as plotter text.
    int WritePageHPGL(DeviceContext* dc, CDrawView* view, const CPoint& offset, BOOL selectedOnly);
    // Print-and-cut: the current page's pictures and the crop marks.
    void PrintPicturesAndCropMarks(DeviceContext* dc, CDocumentView* view, BOOL keepMargins);
    // Draws the picture's image stretched into the device rectangle; FALSE
    // when the object is no picture or has no image. PrintPicture unless a
    // test puts its own in.
    std::function<BOOL(CDrawObject*, DeviceContext*, const CRect&)> m_printPicture;
    // The image of a picture object with the HALFTONE stretch mode.
    static BOOL PrintPicture(CDrawObject* object, DeviceContext* dc, const CRect& rect);

    // ---- what output reads (the cutter's private area, the renderer)
    const CPrintCutInfo& GetPrintCutRecord() const override { return m_printCutInfo; }
    // Takes every value of the record.
    void SetPrintCutInfo(const CPrintCutInfo& record) { m_printCutInfo = record; }
    tagCutConditions GetCutConditions() const override;
    // The document's cut settings with the conditions chosen for a cut.
    CCutSettings CutSettingsWith(const tagCutConditions& c) const;
    const CDrawObjectList* GetCurrentPageObjects() const override;

    // ---- views
    void AddView(CDocumentView* view);
    void RemoveView(CDocumentView* view);
    CDocumentView* GetView() override;
    void UpdateAllViews(CDrawView* sender, long hint, CObject* hintObject) override;

    // ---- framework state
    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL modified = TRUE);
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title) { m_strTitle = title; }
    // The file the document was read from or saved to; empty while untitled.
    const std::string& GetPathName() const { return m_strPathName; }
    // Takes the path and its file name as the title ("Untitled" for an empty
    // path); with addToRecent the path heads the recent-file list.
    void SetPathName(const std::string& path, BOOL addToRecent = TRUE);

    // ---- pages and objects
    CDrawPage* GetCurrentPage() override { return m_pCurPage; }
    CSize GetPageSize() const;
    // Gives every page and the media the size; with ask, moves the objects
    // of the current page to the other origin side and offers to move them
    // onto the sheet.
    void SetPageSize(const CSize& size, BOOL ask);
    void AttachObjects(CDrawObjectList* objects);
    void DetachObject(CDrawObject* object) override;
    void RemoveObject(CDrawObject* object) override;
    void RemoveObjects(CDrawObjectList* objects);
    void DeleteObject(CDrawObject* object);
    // Puts an object that RemoveObject kept for undo back on the current
    // page at `index` (0 is the front; past the back it goes last). FALSE
    // when the document does not keep it.
    BOOL PutBackObject(CDrawObject* object, int index);
    CDrawObject* HitTest(CDrawView* view, int x, int y);
    void RebuildAll();
    void ClearPages();
    void ReloadPictures();
    // Moves the objects up (origin at the lower side) or down by the media
    // height, the view's sheet height without a cutter, or the crop-mark
    // area's length and margins while print-and-cut is on.
    void ShiftObjects(CDrawObjectList* objects, BOOL originLower);
    void MoveObjectsToOrigin(CDrawObjectList* objects, BOOL originLower, BOOL keepX, BOOL undo);
    // Deletes the objects put aside by the read of a document file; each
    // replacement curve takes its object's place on its page (the current
    // page, in front, when the object is on no page).
    void FreePendingObjects();

    // ---- undo and redo
    void BeginModify(CDrawObject* object) override;
    void EndModify(CDrawObject* object) override;
    void BeginModifyList(CDrawObjectList* objects) override;
    void EndModifyList(CDrawObjectList* objects) override;
    void CancelModify() override;
    // Whether CancelModify would take the newest step back.
    BOOL CanCancelModify() const { return m_bHeadFromEndBracket && m_undoList.size() > 1 ? TRUE : FALSE; }
    // Objects put aside while a file is read (m_pendingTexts) and what takes
    // their place (m_pendingCurves), settled by FreePendingObjects.
    void AddPendingObject(CDrawObject* object, CDrawObject* replacement) override;
    void TrimUndo(int count);
    void ClearRedo();
    void OnEditUndo();
    void OnUpdateEditUndo(CCmdUIState& ui) const;
    void OnEditRedo();
    void OnUpdateEditRedo(CCmdUIState& ui) const;
    // Routes a command id; FALSE when the document does not handle it.
    BOOL OnCommand(UINT id);

    // ---- fonts
    // The shared font of a face and flags word; a missing face is offered
    // for replacement once per document reading (see CDrawDocument).
    CBoldTTFont* GetFont(const std::string& face, UINT flags) override;
    // The font of the default face (the preferences' face, "Arial" when
    // none is set); a replacement chosen for a missing default face becomes
    // the new default face. Null when no font results.
    CBoldTTFont* GetDefaultFont() override;
    // Asks for the default font as the constructor does: "Stop Import"
    // leaves the document without one.
    void LoadDefaultFont();
    // The default face (ANSI code page).
    std::string GetDefaultFace() const;

    // ---- import
    // Converts a Windows metafile into one curve on the current page, moved
    // to the origin, selected, in one undo step; the view then switches to
    // the select tool. `pict` is the size record that came with the
    // metafile on the clipboard, or null (the metafile's own units per inch
    // are used). The bytes form serves the clipboard, which has no file.
    // FALSE, with the document unchanged, when the metafile cannot be read
    // or holds no shape. A file cut short is reported; the bytes form leaves
    // that to the paste, which tells the user once what it could not paste.
    BOOL ImportMetafile(const std::string& path, const tagMetafilePict* pict);
    BOOL ImportMetafile(const std::vector<BYTE>& metafile, const tagMetafilePict* pict);
    // File > Import: the Import dialog, then the reader of the chosen
    // filter, falling back to ImportFile. TRUE when something was imported.
    BOOL OnImport();
    // Imports a file of any kind: design file, Illustrator/EPS, plotter
    // file, then picture (at the pointer). With `report` a missing file or
    // one no reader takes is told to the user. A design-file import the user
    // stopped at the font question ends quietly.
    BOOL ImportFile(const std::string& path, BOOL report);
    // The readers: FALSE when the reader refuses the file, TRUE when it
    // took it. A design file may hold nothing to add (TRUE, nothing
    // changes); an Illustrator/EPS or plotter file with nothing to draw
    // counts as refused, so the next reader is tried. Each import is one
    // undo step and selects its objects.
    BOOL ImportTvqFile(const std::string& path);
    BOOL ImportAiFile(const std::string& path);
    BOOL ImportQxglFile(const std::string& path);
    // Loads a picture file and inserts it; x, y a screen point, or
    // kNoPlacement in both for the default place.
    BOOL ImportPicture(const std::string& path, int x, int y);
    // Makes a picture object of the picture (8 or 24 bits afterwards): a
    // picture without a path asks whether it is to be saved in a file
    // first. Sized at 96 pixels per inch, its top-left corner on the
    // document point x, y, or 10 mm from the origin (mirrored to negative y
    // with the origin at the lower side) with kNoPlacement.
    BOOL InsertPicture(CVantreliaDib* picture, std::string path, int x, int y);
    // The same with a picture the object takes without a copy.
    BOOL InsertPicture(std::unique_ptr<CVantreliaDib> picture, std::string path, int x, int y);
    // File > Scanner > Select Source: the manager's choice of a source.
    void OnSelectTwainSource();
    // File > Scanner > Acquire: the source's window, then its image as a
    // picture without a file (after the save question), 10 mm from the
    // origin. Nothing happens without a main window, a manager or a source.
    void OnAcquireImage();
    // TRUE after a design-file import the user stopped.
    BOOL WasImportStopped() const { return m_bImportStopped; }

    // The placement value that means "no point", and the picture sizes.
    static constexpr int kNoPlacement = static_cast<int>(0x80000000u);
    static constexpr int kMicronsPerInch = 25400;
    static constexpr int kPicturePixelsPerInch = 96;
    static constexpr int kPictureMargin = 10000;

    // ---- shape and object commands (DocumentCommands.cpp)
    // Image Outline: traces the picture through the outline dialog into one
    // curve in front of the page, selected, in one undo step. 0 when nothing
    // was made (cancelled, no dialog, a picture without pixels), else 1.
    int MakeImageOutline(CDrawPicture* picture);
    // Add Symbol: writes the selection as a symbol file at the path the
    // symbol pane offers and adds it there. 1 when the file was written.
    // The document is not modified.
    int AddSymbol(CDrawObjectList* selection);
    // A symbol file of the objects: one page of the media size holding them
    // in reverse order, the default print-and-cut record. A failure is
    // reported and leaves no file behind.
    BOOL WriteSymbolFile(const std::string& path, CDrawObjectList* objects);
    // Move to Front (toHead FALSE: to the page list's tail, painted last) and
    // Move to Back (toHead TRUE) of the listed objects on the current page,
    // as one undo step.
    void ReorderObjects(CDrawObjectList* objects, BOOL toHead);
    // Another picture lies on top of (painted after) / under the picture.
    BOOL HasPictureAbove(CDrawObject* picture);
    BOOL HasPictureBelow(CDrawObject* picture);
    // Every object takes the line colour, as one undo step.
    void SetLineColor(CDrawObjectList* objects, COLORREF colour);
    // Weld (0), Minus (1) or Overlap (2) of the selection: refusals are told
    // (1204 straight line, 1203 no overlap), a cancel changes nothing; the
    // results replace the selection's shapes in one undo step.
    void CombineSelection(int mode, CDrawObjectList* selection);
    // Weeding: the selection's shapes (earlier weed lines left out) with new
    // weed lines from the weeding dialog replace the selection, selected.
    // FALSE when nothing changed. The caller closes the undo step.
    BOOL WeedSelection(CDrawObjectList* selection, BOOL originLower);
    // Where Add Symbol puts its files; null: no symbol pane.
    ISymbolPane* m_pSymbolPane = nullptr;

    // ---- seams to parts built elsewhere
    // The preferences the document reads (cutting conditions of a new
    // document, sheet colour and picture density, the default face); null
    // uses the defaults.
    void SetPreferences(CAppSettings* settings) { m_pSettings = settings; }
    const CAppSettings* GetPreferences() const { return m_pSettings; }
    // Rebuilds the display copy of a picture object from the sheet colour
    // and the picture density (CDrawPicture::BuildDisplayImage).
    std::function<void(CDrawObject*, COLORREF, int)> m_buildPictureDisplay;
    // The property panes follow the selection.
    std::function<void()> m_selectionChanged;
    // ... and the objects: told of every change the document records or
    // makes itself, for the panes to catch up with when the window is idle.
    std::function<void()> m_objectsChanged;

    // The most undo entries kept after a push, and the count that starts a trim.
    static constexpr int kUndoKeep = 32000;
    static constexpr int kUndoTrimAbove = 32016;

    // Members, in the order of the design.
    CDrawObjectList m_removedObjects;
    CArray<CDrawPage*> m_pages;
    CDrawPage* m_pCurPage = nullptr;
    int m_nCurPage = -1;
    CSize m_sizeMedia;
    std::list<CPolylineFont*> m_fontList;  // owned; every font is a CBoldTTFont
    std::list<CUndoFile*> m_undoList;  // newest first
    std::list<CUndoFile*> m_redoList;  // newest first
    CPrintCutInfo m_printCutInfo;
    CFontReplaceMap m_fontReplace;
    // m_pendingTexts, m_pendingCurves: the drawing document's.
    CDivCut m_divCut;
    CCutSettings m_cutSettings;
    // m_bLoadRetry: the drawing document's.
    // Output layout handed to the output dialog by the cutting commands.
    CRect m_rcOutputMargins;
    int m_nOutputCopies = 1;
    int m_nOutputCopyGap = 10000;
    int m_nOutputCopyOrder = 0;
    BYTE m_bOutputLayoutFlag = 0;
    // The attribute value the drawing tools give new objects.
    int m_nCurrentAttribute = 0;

protected:
    // The framework's open: reads the file into `aside`, a document of its
    // own (see ReadAside), and reports what went wrong. Tests put their own
    // reader in its place.
    virtual BOOL ReadDocumentFile(const std::string& path, CVantreliaDoc& aside);

private:
    // InsertPicture of a picture copied, or of one taken (`taken` holds it);
    // the import's progress window, when given, follows the depth change
    // and the display copy, and its Cancel stops them.
    BOOL InsertPicture(CVantreliaDib* picture, std::unique_ptr<CVantreliaDib> taken, std::string path, int x, int y,
                       CPictureLoadProgress* progress = nullptr);
    struct ReadAsideTag {};
    // A document that a file is read into before the open document takes
    // its pages over. It starts from this document's media size and records,
    // answers questions through this document's view and sends no hints;
    // making and dropping it leaves the process-wide pens alone.
    CVantreliaDoc(CVantreliaDoc& live, ReadAsideTag);
    // One reading attempt; null when it failed (or gave no usable pages).
    std::unique_ptr<CVantreliaDoc> ReadAside(const std::string& path);
    // Drops the present contents and takes over the pages and records that
    // were read aside.
    void TakeOver(CVantreliaDoc& aside);
    // A new page of the media size at the end of the page array.
    CDrawPage* AppendPage();
    CDrawObjectList* GetSelection();
    // The objects a restore of the current page may follow: those on the
    // page and those kept for undo.
    std::vector<const CDrawObject*> CollectLiveObjects() const;
    CUndoFile* NewEntry();
    void PushEntry(CUndoFile* entry);
    void ReplaceHeadEntry(const std::function<void(CUndoFile* entry, CUndoFile* old)>& write);
    void Restore(CUndoFile* entry);
    BOOL OpenDocument(const std::string& path);
    // Reading the native file: the page array, and the fix-ups once read.
    void ReadPages(CArchive& ar);
    void FinishLoading(BOOL storedOriginLower);
    void SelectionChanged();
    void ObjectsChanged();
    void DeleteUndoEntries(std::list<CUndoFile*>& entries);
    // GetFont with the faces this lookup has tried already: a replacement
    // that leads back to one of them ends the lookup.
    CBoldTTFont* FindFont(const std::string& face, UINT flags, std::vector<std::string>& tried);
    void SetDefaultFace(const std::string& face);

    BOOL ImportMetafile(CFile& file, const tagMetafilePict* pict, BOOL report);
    // The end of every import: the objects selected (when asked), one undo
    // step, the view repainted and the select tool posted.
    void FinishImport(CDrawObjectList& objects, BOOL selectAll);
    BOOL m_bImportStopped = FALSE;

    std::vector<CDocumentView*> m_views;
    CAppSettings* m_pSettings = nullptr;
    // The default face when the document has no preferences (UTF-8 like the
    // preferences' own).
    std::string m_strDefaultFace;
    // The document whose font list a document read aside creates its fonts
    // in; null: its own.
    CVantreliaDoc* m_pFontOwner = nullptr;
    BOOL m_bModified = FALSE;
    std::string m_strTitle;
    std::string m_strPathName;
    // Set in a document made by ReadAside: it owns no pens, and its view is
    // the open document's, asked but never sent hints.
    bool m_bReadAside = false;
    CDocumentView* m_pReadAsideView = nullptr;
    // The head of the undo list was pushed by an end bracket and may be
    // dropped by CancelModify.
    bool m_bHeadFromEndBracket = false;
};

// The weeding dialog over clones of the input's shapes (pictures left out):
// on OK its weed lines, marked as weed lines, are appended to output.
// FALSE when cancelled or when no shape remained.
BOOL CreateWeedLines(CDrawObjectList* input, CDrawObjectList* output, CVantreliaDoc* document, BOOL originLower);
