// The document as drawing objects see it, and the document an archive is read for.
#pragma once

#include "platform/Object.h"
#include "platform/Types.h"

class CArchive;
class CDrawObject;
class CDrawObjectList;
class CDrawPage;
class CDrawView;

// What a drawing object needs of the document that owns it. The application's
// document implements it; drawing objects only ever hold this interface.
class CDrawDocument {
public:
    virtual ~CDrawDocument() = default;

    // Undo brackets: before and after changing one object or a list of objects.
    virtual void BeginModify(CDrawObject* object) = 0;
    virtual void EndModify(CDrawObject* object) = 0;
    virtual void BeginModifyList(CDrawObjectList* objects) = 0;
    virtual void EndModifyList(CDrawObjectList* objects) = 0;
    // Drops the bracket opened last when the change was abandoned.
    virtual void CancelModify() = 0;

    // An object that still names this document is being destroyed.
    virtual void DetachObject(CDrawObject* object) = 0;
    // Takes the object off its page; the document keeps it alive for undo.
    virtual void RemoveObject(CDrawObject* object) = 0;
    // Passes an update hint to the views (1 repaints one object).
    virtual void UpdateAllViews(CDrawView* sender, long hint, CObject* hintObject) = 0;
    // The view showing the document, or null.
    virtual CDrawView* GetView() = 0;
    // Puts a new object on the current page, in front of all others unless
    // `back`. FALSE when there is no page to take it; the caller then still
    // owns the object.
    virtual BOOL AddObjectToCurrentPage(CDrawObject* object, BOOL back);
    // The page being shown and edited, or null.
    virtual CDrawPage* GetCurrentPage() { return nullptr; }
    // While a file is read: the object is dropped once the file has been read,
    // and the replacement (or nothing, when null) takes its place on the page.
    // Used for objects that cannot be shown as stored: pictures without a
    // file, texts whose font is missing. A document that does not collect
    // them keeps the object and deletes the replacement.
    virtual void AddPendingObject(CDrawObject* object, CDrawObject* replacement);
};

// The document an archive is being read or written for. Objects created by
// the archive take it as their owner document.
CDrawDocument* GetArchiveDocument(const CArchive& ar);

// Ties a document to an archive for the lifetime of the guard.
class CArchiveDocumentScope {
public:
    CArchiveDocumentScope(const CArchive& ar, CDrawDocument* document);
    ~CArchiveDocumentScope();
    CArchiveDocumentScope(const CArchiveDocumentScope&) = delete;
    CArchiveDocumentScope& operator=(const CArchiveDocumentScope&) = delete;

private:
    const CArchive* m_archive;
    CDrawDocument* m_previous;
};
