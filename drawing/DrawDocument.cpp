#include "drawing/DrawDocument.h"

#include <map>
#include <vector>

#include "drawing/DrawObject.h"
#include "drawing/DrawPage.h"

namespace {
// The archive layer knows nothing of documents, so the association is kept
// here; everything runs on the one GUI thread.
std::map<const CArchive*, CDrawDocument*>& ArchiveDocuments()
{
    static std::map<const CArchive*, CDrawDocument*> documents;
    return documents;
}
}  // namespace

CDrawDocument* GetArchiveDocument(const CArchive& ar)
{
    auto& documents = ArchiveDocuments();
    auto it = documents.find(&ar);
    return it == documents.end() ? nullptr : it->second;
}

CArchiveDocumentScope::CArchiveDocumentScope(const CArchive& ar, CDrawDocument* document)
    : m_archive(&ar), m_previous(GetArchiveDocument(ar))
{
    ArchiveDocuments()[m_archive] = document;
}

CArchiveDocumentScope::~CArchiveDocumentScope()
{
    auto& documents = ArchiveDocuments();
    if (m_previous != nullptr) {
        documents[m_archive] = m_previous;
    } else {
        documents.erase(m_archive);
    }
}

BOOL CDrawDocument::AddObjectToCurrentPage(CDrawObject* object, BOOL back)
{
    CDrawPage* page = GetCurrentPage();
    if (page == nullptr || object == nullptr) return FALSE;
    page->AddObject(object, back);
    return TRUE;
}

// ---------------------------------------------------------------- objects put aside

void CDrawDocument::AddPendingObject(CDrawObject*, CDrawObject* replacement) { delete replacement; }

void CDrawDocument::DropPendingObject(CDrawObject* object)
{
    if (object == nullptr) return;
    POSITION t = m_pendingTexts.GetHeadPosition();
    POSITION c = m_pendingCurves.GetHeadPosition();
    while (t != nullptr && c != nullptr) {
        const POSITION tAt = t, cAt = c;
        CDrawObject* pending = m_pendingTexts.GetNextObject(t);
        CDrawObject* curve = m_pendingCurves.GetNextObject(c);
        if (pending == object) {
            m_pendingTexts.RemoveAt(tAt);
            m_pendingCurves.RemoveAt(cAt);
            if (curve != nullptr && curve != object) {
                curve->m_pDocument = nullptr;
                delete curve;
            }
        } else if (curve == object) {
            // The pair stays; its object is dropped without a replacement.
            m_pendingCurves.SetAt(cAt, nullptr);
        }
    }
}

void CDrawDocument::ReplacePendingObjects(CDrawObjectList& objects)
{
    // Taken off the lists first: deleting an object drops it from them.
    std::vector<std::pair<CDrawObject*, CDrawObject*>> pairs;
    for (POSITION t = m_pendingTexts.GetHeadPosition(), c = m_pendingCurves.GetHeadPosition();
         t != nullptr && c != nullptr;) {
        CDrawObject* object = m_pendingTexts.GetNextObject(t);
        CDrawObject* curve = m_pendingCurves.GetNextObject(c);
        pairs.emplace_back(object, curve);
    }
    m_pendingTexts.RemoveAll();
    m_pendingCurves.RemoveAll();
    for (auto& [object, curve] : pairs) {
        if (object == nullptr) continue;
        POSITION at = objects.FindObject(object);
        if (at != nullptr && curve != nullptr) {
            curve->m_pDocument = this;
            objects.InsertBefore(at, curve);
            curve = nullptr;
        }
        if (at != nullptr) objects.RemoveAt(at);
        if (curve != nullptr) {
            // Its object was not among those read: nothing for it to stand in for.
            curve->m_pDocument = nullptr;
            delete curve;
        }
        object->m_pDocument = nullptr;
        delete object;
    }
}
