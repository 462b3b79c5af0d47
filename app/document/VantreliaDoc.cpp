#include "app/document/VantreliaDoc.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_set>

#include "app/settings/AppSettings.h"
#include "app/document/DocumentPens.h"
#include "app/document/DocumentView.h"
#include "app/document/UndoFile.h"
#include "drawing/PolylineFont.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawPicture.h"
#include "drawing/DrawText.h"
#include "import/VantreliaDib.h"
#include "platform/DocVersion.h"
#include "platform/Exception.h"
#include "platform/MathUtil.h"
#include "app/shell/CommandIds.h"
#include "app/shell/CommandStates.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"

namespace {

constexpr UINT IDS_MOVE_TO_ORIGIN_SIDE = 182;

void RegisterDocumentStrings()
{
    static const bool registered = [] {
        static const StringResource table[] = {
            {IDS_MOVE_TO_ORIGIN_SIDE,
             "The cutting-start location changed to the upper (or lower) side of the material.\n"
             "Move all objects to the upper (or lower) side of the material?"},
        };
        RegisterStringTable(table);
        return true;
    }();
    (void)registered;
}

// A list's members as they are now. Walks that change lists (hints make the
// view drop objects from its selection, which may be the very list walked)
// go over such a copy.
std::vector<CDrawObject*> Members(const CDrawObjectList* list)
{
    std::vector<CDrawObject*> objects;
    if (list == nullptr) return objects;
    objects.reserve(static_cast<std::size_t>(list->GetCount()));
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) objects.push_back(list->GetNextObject(pos));
    return objects;
}

void RemoveFromList(CDrawObjectList& list, const CDrawObject* object)
{
    for (POSITION pos = list.FindObject(object); pos != nullptr; pos = list.FindObject(object)) list.RemoveAt(pos);
}

}  // namespace

CVantreliaDoc::CVantreliaDoc(CAppSettings* preferences) : m_pSettings(preferences)
{
    RegisterDocumentStrings();
    // Picture objects read their files into the program's bitmaps.
    UsePictureImages();
    g_nDocVersion = kCurrentDocVersion;
    CreateDocumentPens();
    m_printPicture = &PrintPicture;
    m_buildPictureDisplay = [](CDrawObject* object, COLORREF sheet, int density) {
        if (auto* picture = dynamic_cast<CDrawPicture*>(object)) picture->BuildDisplayImage(sheet, density);
    };
    LoadDefaultFont();
}

BOOL CVantreliaDoc::PrintPicture(CDrawObject* object, DeviceContext* dc, const CRect& rect)
{
    auto* picture = dynamic_cast<CDrawPicture*>(object);
    if (picture == nullptr || picture->GetImage() == nullptr || dc == nullptr) return FALSE;
    // The printer gets the picture itself, averaged down to its pixels.
    const int oldMode = dc->SetStretchBltMode(HALFTONE);
    const BOOL drawn = picture->GetImage()->Draw(dc, &rect);
    dc->SetStretchBltMode(oldMode);
    return drawn;
}

void CVantreliaDoc::AddPendingObject(CDrawObject* object, CDrawObject* replacement)
{
    m_pendingTexts.AddTail(object);
    m_pendingCurves.AddTail(replacement);
}

CVantreliaDoc::CVantreliaDoc(CVantreliaDoc& live, ReadAsideTag)
{
    // What the file does not hold keeps the open document's values: the
    // media size, the tiling and cutting conditions of files without them.
    m_sizeMedia = live.m_sizeMedia;
    m_printCutInfo = live.m_printCutInfo;
    m_printCutInfo.Reset(false);
    m_divCut = live.m_divCut;
    m_cutSettings = live.m_cutSettings;
    m_bLoadRetry = live.m_bLoadRetry;
    m_pSettings = live.m_pSettings;
    m_buildPictureDisplay = live.m_buildPictureDisplay;
    m_bReadAside = true;
    m_pReadAsideView = live.GetView();
    // The texts read share the open document's fonts; the replacement
    // choices are this reading's own.
    m_pFontOwner = &live;
    m_strDefaultFace = live.m_strDefaultFace;
}

CVantreliaDoc::~CVantreliaDoc()
{
    ClearPages();
    // Objects put aside by a read that never finished are still ours.
    for (CDrawObject* object : Members(&m_pendingTexts)) {
        if (object == nullptr) continue;
        object->m_pDocument = nullptr;
        delete object;
    }
    m_pendingTexts.RemoveAll();
    for (CDrawObject* object : Members(&m_pendingCurves)) {
        if (object == nullptr) continue;
        object->m_pDocument = nullptr;
        delete object;
    }
    m_pendingCurves.RemoveAll();
    if (!m_bReadAside) DeleteDocumentPens();
    for (CPolylineFont* font : m_fontList) delete font;
    m_fontList.clear();
}

// ---------------------------------------------------------------- views

void CVantreliaDoc::AddView(CDocumentView* view)
{
    if (view != nullptr && std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CVantreliaDoc::RemoveView(CDocumentView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

CDocumentView* CVantreliaDoc::GetView() { return m_views.empty() ? m_pReadAsideView : m_views.front(); }

void CVantreliaDoc::SetModifiedFlag(BOOL modified)
{
    m_bModified = modified;
    CommandStatesChanged();
}

void CVantreliaDoc::UpdateAllViews(CDrawView* sender, long hint, CObject* hintObject)
{
    // Whatever the views are told of may change what the commands can do.
    CommandStatesChanged();
    const std::vector<CDocumentView*> views = m_views;
    for (CDocumentView* view : views) {
        if (view != sender) view->OnUpdate(sender, hint, hintObject);
    }
}

CDrawObjectList* CVantreliaDoc::GetSelection()
{
    CDocumentView* view = GetView();
    return view != nullptr ? view->GetSelection() : nullptr;
}

void CVantreliaDoc::SelectionChanged()
{
    CommandStatesChanged();
    if (m_selectionChanged) m_selectionChanged();
}

void CVantreliaDoc::ObjectsChanged()
{
    if (m_objectsChanged) m_objectsChanged();
}

// ---------------------------------------------------------------- lifecycle

CDrawPage* CVantreliaDoc::AppendPage()
{
    auto* page = new CDrawPage(m_sizeMedia.cx, m_sizeMedia.cy);
    m_pages.Add(page);
    return page;
}

void CVantreliaDoc::DeleteContents()
{
    CommandStatesChanged();
    ClearPages();
    m_printCutInfo.Reset(false);
    // The choices hold for one document; its fonts stay.
    m_fontReplace.RemoveAll();
}

BOOL CVantreliaDoc::OnNewDocument()
{
    DeleteContents();
    SetPathName(std::string(), FALSE);
    SetModifiedFlag(FALSE);

    m_pCurPage = AppendPage();
    m_nCurPage = 0;
    m_divCut.m_ptTiles = CPoint(1, 1);
    m_divCut.m_ptOverlap = CPoint(5000, 5000);
    if (m_pSettings != nullptr) {
        m_pSettings->GetCutSettings(m_cutSettings);
    } else {
        m_cutSettings = CCutSettings();
    }
    EndModify(nullptr);
    SetModifiedFlag(FALSE);
    SelectionChanged();
    return TRUE;
}

std::unique_ptr<CVantreliaDoc> CVantreliaDoc::ReadAside(const std::string& path)
{
    std::unique_ptr<CVantreliaDoc> aside(new CVantreliaDoc(*this, ReadAsideTag{}));
    BOOL ok = ReadDocumentFile(path, *aside);
    m_bLoadRetry = aside->m_bLoadRetry;
    if (!ok || aside->m_pCurPage == nullptr) return nullptr;
    // A page that lost objects was read in the wrong layout.
    for (int i = 0; i < static_cast<int>(aside->m_pages.GetSize()); ++i) {
        CDrawPage* page = aside->m_pages[i];
        if (page == nullptr || page->m_objects.Find(nullptr) == nullptr) continue;
        m_bLoadRetry = 1;
        return nullptr;
    }
    return aside;
}

void CVantreliaDoc::TakeOver(CVantreliaDoc& aside)
{
    DeleteContents();
    for (int i = 0; i < static_cast<int>(aside.m_pages.GetSize()); ++i) {
        CDrawPage* page = aside.m_pages[i];
        m_pages.Add(page);
        if (page == nullptr) continue;
        for (CDrawObject* object : Members(&page->m_objects)) {
            if (object != nullptr) object->m_pDocument = this;
        }
    }
    m_nCurPage = aside.m_nCurPage;
    m_pCurPage = aside.m_pCurPage;
    aside.m_pages.RemoveAll();
    aside.m_pCurPage = nullptr;
    aside.m_nCurPage = -1;
    // The records come over too; anything else that the read made for the
    // objects and that the reading document owns must move with them here.
    m_printCutInfo = aside.m_printCutInfo;
    m_divCut = aside.m_divCut;
    m_cutSettings = aside.m_cutSettings;
    // The fonts are this document's already; the choices made while the
    // file was read hold for the rest of this document.
    m_fontReplace = aside.m_fontReplace;
    m_strDefaultFace = aside.m_strDefaultFace;
}

BOOL CVantreliaDoc::OnOpenDocument(const std::string& path)
{
    const BOOL result = OpenDocument(path);
    g_nDocVersion = kCurrentDocVersion;
    return result;
}

BOOL CVantreliaDoc::OpenDocument(const std::string& path)
{
    // The file is read into a document of its own: whatever goes wrong, the
    // open document keeps its pages, objects, records and undo history.
    std::unique_ptr<CVantreliaDoc> aside = ReadAside(path);
    if (aside == nullptr && m_bLoadRetry != 0) {
        // The second layout of version 100 is tried once; its outcome decides.
        aside = ReadAside(path);
        m_bLoadRetry = 0;
    }
    m_bLoadRetry = 0;
    if (aside == nullptr) {
        if (m_pages.GetSize() == 0) AppendPage();
        if (m_pCurPage == nullptr) {
            m_nCurPage = 0;
            m_pCurPage = m_pages[0];
        }
        UpdateAllViews(nullptr, kHintAll, nullptr);
        return FALSE;
    }
    TakeOver(*aside);
    aside.reset();

    if (m_pCurPage->m_size != m_sizeMedia) SetPageSize(m_pCurPage->m_size, FALSE);
    TrimUndo(0);
    EndModify(nullptr);
    SetModifiedFlag(FALSE);

    for (int i = 0; i < static_cast<int>(m_pages.GetSize()); ++i) {
        CDrawPage* page = m_pages[i];
        if (page == nullptr) continue;
        for (CDrawObject* object : Members(&page->m_objects)) object->EnsureOffsetOutline();
    }

    if (CDocumentView* view = GetView()) view->InvalidateAll();
    SelectionChanged();
    return TRUE;
}

// ---------------------------------------------------------------- pages

CSize CVantreliaDoc::GetPageSize() const { return m_pCurPage != nullptr ? m_pCurPage->m_size : m_sizeMedia; }

tagCutConditions CVantreliaDoc::GetCutConditions() const
{
    tagCutConditions c;
    c.force = m_cutSettings.nForce;
    c.speed = m_cutSettings.nSpeed;
    c.offset = m_cutSettings.nOffset;
    c.quality = m_cutSettings.nQuality;
    c.overlapCount = m_cutSettings.nOverlapCount;
    c.halfCutLength = m_cutSettings.nPerfHalfCutLength;
    c.halfCutForce = m_cutSettings.nPerfHalfCutForce;
    c.perforationLength = m_cutSettings.nPerfCutLength;
    c.perforationForce = m_cutSettings.nPerfCutForce;
    c.useMachineCut = m_cutSettings.bUseMachineCut;
    c.useMachinePerforation = m_cutSettings.bUseMachinePerf;
    return c;
}

CCutSettings CVantreliaDoc::CutSettingsWith(const tagCutConditions& c) const
{
    CCutSettings s = m_cutSettings;
    s.nForce = c.force;
    s.nSpeed = c.speed;
    s.nOffset = c.offset;
    s.nQuality = c.quality;
    s.nOverlapCount = c.overlapCount;
    s.nPerfHalfCutLength = c.halfCutLength;
    s.nPerfHalfCutForce = c.halfCutForce;
    s.nPerfCutLength = c.perforationLength;
    s.nPerfCutForce = c.perforationForce;
    s.bUseMachineCut = c.useMachineCut;
    s.bUseMachinePerf = c.useMachinePerforation;
    return s;
}

const CDrawObjectList* CVantreliaDoc::GetCurrentPageObjects() const
{
    return m_pCurPage != nullptr ? &m_pCurPage->m_objects : nullptr;
}

void CVantreliaDoc::SetPageSize(const CSize& size, BOOL ask)
{
    if (size != m_sizeMedia) {
        for (int i = 0; i < static_cast<int>(m_pages.GetSize()); ++i) {
            if (m_pages[i] != nullptr) m_pages[i]->m_size = size;
        }
        m_sizeMedia = size;
    }
    CDocumentView* view = GetView();
    if (!ask || view == nullptr || m_pCurPage == nullptr || m_pCurPage->m_objects.IsEmpty()) return;
    const BOOL lower = view->IsOriginLower();
    ShiftObjects(&m_pCurPage->m_objects, lower);
    if (m_printCutInfo.m_bPrintAndCut != 0) return;
    if (AfxMessageBox(IDS_MOVE_TO_ORIGIN_SIDE, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        MoveObjectsToOrigin(&m_pCurPage->m_objects, lower, TRUE, FALSE);
    }
}

void CVantreliaDoc::ShiftObjects(CDrawObjectList* objects, BOOL originLower)
{
    if (objects == nullptr) return;
    std::int64_t distance = m_sizeMedia.cy;
    if (m_printCutInfo.m_bPrintAndCut != 0) {
        distance = std::int64_t{m_printCutInfo.m_nLength} + 2 * std::int64_t{m_printCutInfo.m_nBaseY};
    } else if (distance <= 0) {
        // No cutter has given the media its height: the sheet the view shows
        // stands in, so that the objects land on it and not above it.
        if (const CDocumentView* view = GetView()) distance = view->GetSheetSize().cy;
    }
    const int dy = ClampToInt32(originLower ? -distance : distance);
    for (CDrawObject* object : Members(objects)) {
        if (object == nullptr) continue;
        CSize applied;
        object->MoveBy(applied, 0, dy);
    }
    ObjectsChanged();
}

void CVantreliaDoc::MoveObjectsToOrigin(CDrawObjectList* objects, BOOL originLower, BOOL keepX, BOOL undo)
{
    if (objects == nullptr || objects->IsEmpty()) return;
    CRect bounds;
    objects->GetBoundRect(bounds);
    if (bounds.left == 0 && bounds.top == 0 && bounds.right == 0 && bounds.bottom == 0) return;
    if (undo) BeginModifyList(objects);
    const int dx = keepX ? 0 : ClampToInt32(-std::int64_t{bounds.left});
    const int dy = ClampToInt32(-std::int64_t{originLower ? bounds.bottom : bounds.top});
    for (CDrawObject* object : Members(objects)) {
        if (object == nullptr) continue;
        CSize applied;
        object->MoveBy(applied, dx, dy);
    }
    if (undo) EndModifyList(objects);
    ObjectsChanged();
}

void CVantreliaDoc::AttachObjects(CDrawObjectList* objects)
{
    if (objects == nullptr || m_pCurPage == nullptr) return;
    for (CDrawObject* object : Members(objects)) {
        if (object == nullptr) continue;
        object->m_pDocument = this;
        m_pCurPage->AddObject(object, FALSE);
    }
}

void CVantreliaDoc::DetachObject(CDrawObject* object)
{
    if (object == nullptr) return;
    for (CUndoFile* entry : m_undoList) entry->ForgetObject(object);
    for (CUndoFile* entry : m_redoList) entry->ForgetObject(object);
    for (int i = 0; i < static_cast<int>(m_pages.GetSize()); ++i) {
        if (m_pages[i] != nullptr) m_pages[i]->RemoveObject(object);
    }
    RemoveFromList(m_removedObjects, object);
    // An object put aside while a file was read may die with its page when
    // the read fails: no pointer to it may stay behind, and its replacement
    // goes with it.
    DropPendingObject(object);
    UpdateAllViews(nullptr, kHintObjectLeft, object);
}

void CVantreliaDoc::RemoveObject(CDrawObject* object)
{
    ClearRedo();
    if (object == nullptr) return;
    for (int i = 0; i < static_cast<int>(m_pages.GetSize()); ++i) {
        if (m_pages[i] != nullptr) m_pages[i]->RemoveObject(object);
    }
    UpdateAllViews(nullptr, kHintObjectLeft, object);
    object->ReleaseResources();
    // Kept once only, so that it is deleted once.
    if (!m_removedObjects.Contains(object)) m_removedObjects.AddHead(object);
}

void CVantreliaDoc::RemoveObjects(CDrawObjectList* objects)
{
    ClearRedo();
    for (CDrawObject* object : Members(objects)) {
        if (object == nullptr) continue;
        for (int i = 0; i < static_cast<int>(m_pages.GetSize()); ++i) {
            if (m_pages[i] != nullptr) m_pages[i]->RemoveObject(object);
        }
        UpdateAllViews(nullptr, kHintObjectLeft, object);
        object->ReleaseResources();
        if (!m_removedObjects.Contains(object)) m_removedObjects.AddHead(object);
    }
}

void CVantreliaDoc::DeleteObject(CDrawObject* object)
{
    if (object == nullptr) return;
    DetachObject(object);
    object->m_pDocument = nullptr;
    delete object;
}

BOOL CVantreliaDoc::PutBackObject(CDrawObject* object, int index)
{
    if (object == nullptr || m_pCurPage == nullptr || !m_removedObjects.Contains(object)) return FALSE;
    RemoveFromList(m_removedObjects, object);
    CDrawObjectList& objects = m_pCurPage->m_objects;
    POSITION at = index >= 0 ? objects.FindIndex(index) : nullptr;
    if (at != nullptr) objects.InsertBefore(at, object);
    else objects.AddTail(object);
    object->m_pDocument = this;
    object->Update(0);
    return TRUE;
}

CDrawObject* CVantreliaDoc::HitTest(CDrawView* view, int x, int y)
{
    if (m_pCurPage == nullptr) return nullptr;
    CDrawObject* candidate = nullptr;
    int best = INT32_MAX;
    for (POSITION pos = m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr;) {
        CDrawObject* object = m_pCurPage->m_objects.GetNextObject(pos);
        if (object == nullptr || object->IsPicture() || object->m_bOutputEnabled == 0) continue;
        const int distance = object->HitTestOutline(x, y, view);
        if (distance == 0) return object;
        if (distance > 0 && distance < best) {
            best = distance;
            candidate = object;
        }
    }
    if (candidate != nullptr) return candidate;
    // Pictures are painted from the head, so the one on top is nearest the tail.
    for (POSITION pos = m_pCurPage->m_objects.GetTailPosition(); pos != nullptr;) {
        CDrawObject* object = m_pCurPage->m_objects.GetPrevObject(pos);
        if (object == nullptr || !object->IsPicture() || object->m_bOutputEnabled == 0) continue;
        if (object->PtInBounds(x, y)) return object;
    }
    return nullptr;
}

void CVantreliaDoc::RebuildAll()
{
    if (m_pCurPage == nullptr) return;
    for (CDrawObject* object : Members(&m_pCurPage->m_objects)) {
        if (object != nullptr) object->Rebuild(0);
    }
}

void CVantreliaDoc::ClearPages()
{
    TrimUndo(0);
    m_pCurPage = nullptr;
    m_nCurPage = -1;
    // The pages leave the array before they are deleted: their objects detach
    // themselves on the way out, and that must not walk the pages going away.
    std::vector<CDrawPage*> pages;
    for (int i = 0; i < static_cast<int>(m_pages.GetSize()); ++i) pages.push_back(m_pages[i]);
    m_pages.RemoveAll();
    for (CDrawPage* page : pages) delete page;

    std::vector<CDrawObject*> removed = Members(&m_removedObjects);
    m_removedObjects.RemoveAll();
    std::unordered_set<const CDrawObject*> deleted;
    for (CDrawObject* object : removed) {
        if (object == nullptr || !deleted.insert(object).second) continue;
        object->m_pDocument = nullptr;
        delete object;
    }
}

void CVantreliaDoc::ReloadPictures()
{
    CWaitCursor wait;
    if (m_pCurPage != nullptr && m_buildPictureDisplay) {
        CAppSettings defaults;
        const CAppSettings& settings = m_pSettings != nullptr ? *m_pSettings : defaults;
        for (CDrawObject* object : Members(&m_pCurPage->m_objects)) {
            if (object != nullptr && object->IsPicture()) {
                m_buildPictureDisplay(object, settings.m_crSheet, settings.m_nPictureDensity);
            }
        }
    }
    UpdateAllViews(nullptr, kHintSheetSettings, nullptr);
}

void CVantreliaDoc::FreePendingObjects()
{
    // Taken off the lists first: deleting an object drops it from them.
    std::vector<CDrawObject*> objects = Members(&m_pendingTexts);
    std::vector<CDrawObject*> curves = Members(&m_pendingCurves);
    m_pendingTexts.RemoveAll();
    m_pendingCurves.RemoveAll();
    // The lists run in parallel; a curve without its object still goes to the page.
    const std::size_t pairs = std::max(objects.size(), curves.size());
    objects.resize(pairs, nullptr);
    curves.resize(pairs, nullptr);
    for (std::size_t i = 0; i < pairs; ++i) {
        CDrawObject* object = objects[i];
        CDrawObject* curve = curves[i];
        if (curve != nullptr) {
            curve->m_pDocument = this;
            // The curve takes the object's place: same page, same depth.
            bool placed = false;
            for (int p = 0; p < static_cast<int>(m_pages.GetSize()) && !placed && object != nullptr; ++p) {
                CDrawPage* page = m_pages[p];
                if (page == nullptr) continue;
                if (POSITION at = page->m_objects.FindObject(object)) {
                    page->m_objects.InsertBefore(at, curve);
                    placed = true;
                }
            }
            if (!placed && m_pCurPage != nullptr) {
                m_pCurPage->AddObject(curve, FALSE);
                placed = true;
            }
            if (!placed) {
                // Nowhere to put it: it would otherwise be lost with the list.
                curve->m_pDocument = nullptr;
                delete curve;
            }
        }
        if (object == nullptr) continue;
        DetachObject(object);
        object->m_pDocument = nullptr;
        delete object;
    }
}

// ---------------------------------------------------------------- undo and redo

std::vector<const CDrawObject*> CVantreliaDoc::CollectLiveObjects() const
{
    // Objects of other pages are left out: a restore must never put an
    // object on a second page, where it would be owned twice.
    std::vector<const CDrawObject*> live;
    if (m_pCurPage != nullptr) {
        for (CDrawObject* object : Members(&m_pCurPage->m_objects)) live.push_back(object);
    }
    for (CDrawObject* object : Members(&m_removedObjects)) live.push_back(object);
    return live;
}

CUndoFile* CVantreliaDoc::NewEntry()
{
    auto* entry = new CUndoFile(this, m_nCurPage);
    try {
        static const CDrawObjectList kNoObjects;
        entry->WritePageState(m_pCurPage != nullptr ? &m_pCurPage->m_objects : &kNoObjects, GetSelection());
    } catch (...) {
        delete entry;
        throw;
    }
    return entry;
}

void CVantreliaDoc::PushEntry(CUndoFile* entry) { m_undoList.push_front(entry); }

// A begin bracket replaces the head entry with one that describes the
// present; `write` fills it, carrying over the old head's object states.
// When writing fails the old head is put back.
void CVantreliaDoc::ReplaceHeadEntry(const std::function<void(CUndoFile* entry, CUndoFile* old)>& write)
{
    CWaitCursor wait;
    ClearRedo();
    CUndoFile* old = nullptr;
    if (!m_undoList.empty()) {
        old = m_undoList.front();
        m_undoList.pop_front();
    }
    CUndoFile* entry = nullptr;
    try {
        entry = NewEntry();
        write(entry, old);
    } catch (...) {
        delete entry;
        if (old != nullptr) m_undoList.push_front(old);
        throw;
    }
    PushEntry(entry);
    m_bHeadFromEndBracket = false;
    SetModifiedFlag();
    delete old;
}

void CVantreliaDoc::BeginModify(CDrawObject* object)
{
    ReplaceHeadEntry([object](CUndoFile* entry, CUndoFile* old) {
        if (object != nullptr) {
            entry->WriteObjectState(object, old);
        } else if (old != nullptr && old->HasObjectStates()) {
            // Without an object the old head's states still have to survive:
            // they are what a later redo to this point puts back.
            entry->WriteObjectStates(CUndoFile::ObjectVector{}, old);
        }
    });
}

void CVantreliaDoc::BeginModifyList(CDrawObjectList* objects)
{
    ReplaceHeadEntry([objects](CUndoFile* entry, CUndoFile* old) {
        if (objects != nullptr || (old != nullptr && old->HasObjectStates())) {
            static const CDrawObjectList kNoObjects;
            entry->WriteObjectStates(objects != nullptr ? objects : &kNoObjects, old);
        }
    });
}

void CVantreliaDoc::EndModify(CDrawObject* object)
{
    CWaitCursor wait;
    ClearRedo();
    CUndoFile* entry = NewEntry();
    try {
        if (object != nullptr) entry->WriteObjectState(object, nullptr);
    } catch (...) {
        delete entry;
        throw;
    }
    PushEntry(entry);
    m_bHeadFromEndBracket = true;
    SetModifiedFlag();
    if (static_cast<int>(m_undoList.size()) > kUndoTrimAbove) TrimUndo(kUndoKeep);
    ObjectsChanged();
}

void CVantreliaDoc::EndModifyList(CDrawObjectList* objects)
{
    CWaitCursor wait;
    ClearRedo();
    CUndoFile* entry = NewEntry();
    try {
        if (objects != nullptr) entry->WriteObjectStates(objects, nullptr);
    } catch (...) {
        delete entry;
        throw;
    }
    PushEntry(entry);
    m_bHeadFromEndBracket = true;
    SetModifiedFlag();
    if (static_cast<int>(m_undoList.size()) > kUndoTrimAbove) TrimUndo(kUndoKeep);
    ObjectsChanged();
}

void CVantreliaDoc::CancelModify()
{
    // After a begin bracket the head describes the present, changed or not;
    // only an entry that an end bracket pushed can be taken back.
    if (!m_bHeadFromEndBracket || m_undoList.size() <= 1) return;
    delete m_undoList.front();
    m_undoList.pop_front();
    m_bHeadFromEndBracket = false;
    CommandStatesChanged();
    ObjectsChanged();
}

void CVantreliaDoc::DeleteUndoEntries(std::list<CUndoFile*>& entries)
{
    std::list<CUndoFile*> doomed;
    doomed.swap(entries);
    for (CUndoFile* entry : doomed) delete entry;
}

void CVantreliaDoc::TrimUndo(int count)
{
    if (count <= 0) {
        DeleteUndoEntries(m_undoList);
        DeleteUndoEntries(m_redoList);
        m_bHeadFromEndBracket = false;
        return;
    }
    while (static_cast<int>(m_undoList.size()) > count) {
        delete m_undoList.back();
        m_undoList.pop_back();
    }
}

void CVantreliaDoc::ClearRedo()
{
    if (m_redoList.empty()) return;
    std::vector<CDrawObject*> collected;
    std::unordered_set<const CDrawObject*> seen;
    for (CUndoFile* entry : m_redoList) {
        CUndoFile::ObjectVector objects;
        entry->GetPageObjects(objects);
        for (CDrawObject* object : objects) {
            if (seen.insert(object).second) collected.push_back(object);
        }
    }
    DeleteUndoEntries(m_redoList);
    // These objects could only come back through the redo entries. Only the
    // ones the document still keeps are followed; the rest are addresses.
    for (CDrawObject* object : collected) {
        if (!m_removedObjects.Contains(object)) continue;
        RemoveFromList(m_removedObjects, object);
        for (CUndoFile* entry : m_undoList) entry->ForgetObject(object);
        object->m_pDocument = nullptr;
        delete object;
    }
}

void CVantreliaDoc::Restore(CUndoFile* entry)
{
    // The entry describes its own page: that page is made current before the
    // lists are rebuilt, so objects never move between pages.
    const int pageCount = static_cast<int>(m_pages.GetSize());
    if (m_nCurPage >= pageCount) m_nCurPage = pageCount - 1;
    if (entry->GetPageIndex() != m_nCurPage && entry->GetPageIndex() >= 0 && entry->GetPageIndex() < pageCount) {
        m_nCurPage = entry->GetPageIndex();
    }
    m_pCurPage = m_nCurPage >= 0 ? m_pages[m_nCurPage] : nullptr;
    if (m_pCurPage == nullptr) return;

    const std::vector<CDrawObject*> oldObjects = Members(&m_pCurPage->m_objects);
    const std::vector<const CDrawObject*> liveObjects = CollectLiveObjects();
    CUndoFile::LiveObjects live(liveObjects.begin(), liveObjects.end());
    CDrawObjectList selection;
    entry->Restore(m_pCurPage->m_objects, selection, live);

    const std::vector<CDrawObject*> newObjects = Members(&m_pCurPage->m_objects);
    const std::unordered_set<const CDrawObject*> now(newObjects.begin(), newObjects.end());
    const std::unordered_set<const CDrawObject*> before(oldObjects.begin(), oldObjects.end());
    for (CDrawObject* object : oldObjects) {
        if (object == nullptr || now.count(object) != 0) continue;
        object->ReleaseResources();
        if (!m_removedObjects.Contains(object)) m_removedObjects.AddTail(object);
    }
    for (CDrawObject* object : newObjects) {
        if (before.count(object) != 0) continue;
        RemoveFromList(m_removedObjects, object);
        object->Update(0);
    }

    if (CDocumentView* view = GetView()) {
        const std::vector<CDrawObject*> selected = Members(&selection);
        CDrawObject* single = selected.size() == 1 ? selected.front() : nullptr;
        // An object edited in place (a curve's nodes, a text being typed
        // into) stays so through the step. One that was not selected (it
        // comes back from the removed objects, or was let go of earlier)
        // comes back as a plain selection, whatever mode it last had.
        const CDrawObjectList* selectedBefore = view->GetSelection();
        const bool editing = single != nullptr && selectedBefore != nullptr && selectedBefore->Contains(single) &&
                             single->GetEditMode() != 0;
        const int selectionMode = editing ? single->m_nSelectionMode : 0;
        const int editMode = editing ? single->GetEditMode() : 0;
        auto* text = editing ? dynamic_cast<CDrawText*>(single) : nullptr;
        int anchor = 0;
        int caret = 0;
        if (text != nullptr) text->GetSel(anchor, caret);
        view->DeselectObject(nullptr);
        for (CDrawObject* object : selected) view->SelectObject(object);
        if (editing) {
            single->SetSelectionMode(selectionMode, editMode);
            // Typing goes on where it stopped.
            if (text != nullptr) text->SetSel(anchor, caret);
        }
    }
    SelectionChanged();
    if (CDocumentView* view = GetView()) view->InvalidateAll();
}

void CVantreliaDoc::OnEditUndo()
{
    if (m_undoList.size() <= 1) return;
    CWaitCursor wait;
    m_redoList.push_front(m_undoList.front());
    m_undoList.pop_front();
    m_bHeadFromEndBracket = false;
    CommandStatesChanged();
    Restore(m_undoList.front());
}

void CVantreliaDoc::OnUpdateEditUndo(CCmdUIState& ui) const { ui.Enable(m_undoList.size() > 1 ? TRUE : FALSE); }

void CVantreliaDoc::OnEditRedo()
{
    if (m_redoList.empty()) return;
    CWaitCursor wait;
    m_undoList.push_front(m_redoList.front());
    m_redoList.pop_front();
    m_bHeadFromEndBracket = false;
    CommandStatesChanged();
    Restore(m_undoList.front());
}

void CVantreliaDoc::OnUpdateEditRedo(CCmdUIState& ui) const { ui.Enable(m_redoList.empty() ? FALSE : TRUE); }

BOOL CVantreliaDoc::OnCommand(UINT id)
{
    switch (id) {
    case ID_EDIT_UNDO:
        OnEditUndo();
        return TRUE;
    case ID_EDIT_REDO:
        OnEditRedo();
        return TRUE;
    case ID_FILE_IMPORT:
        OnImport();
        return TRUE;
    case ID_SCAN_SELECT:
        OnSelectTwainSource();
        return TRUE;
    case ID_SCAN_ACQUIRE:
        OnAcquireImage();
        return TRUE;
    default:
        return FALSE;
    }
}
