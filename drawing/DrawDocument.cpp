/*
 * Keeps a map from archives to documents, so that objects being read can find their owner. A scope
 * guard enters a pair and puts the earlier one back when it ends, so nested guards on one archive
 * must end in reverse order. The document's default methods add objects to the current page or
 * discard a pending replacement.
 */
#include "drawing/DrawDocument.h"

#include <map>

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
        // Erasing keeps a dead archive's address from matching a later archive.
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

void CDrawDocument::AddPendingObject(CDrawObject*, CDrawObject* replacement) { delete replacement; }
