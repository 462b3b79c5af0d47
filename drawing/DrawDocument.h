// The document as drawing objects see it, and the document an archive is read for.
#pragma once

#include <string>

#include "drawing/DrawObjectList.h"
#include "platform/Object.h"
#include "platform/Types.h"

class CArchive;
class CBoldTTFont;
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

    // ---- fonts
    // The document's outline font of a face (ANSI code page) and flags word,
    // shared by every text that asks for the same pair and owned by the
    // document. A face that is not installed is offered for replacement
    // once; null when it stays missing (the text then becomes shapes). Throws
    // an archive exception of cause 0 when the user stops the import.
    virtual CBoldTTFont* GetFont(const std::string& face, UINT flags) { return nullptr; }
    // The font of the preferences' default face, or null.
    virtual CBoldTTFont* GetDefaultFont() { return nullptr; }

    // ---- objects put aside while reading
    // While a file is read: the object is dropped once the file has been read,
    // and the replacement (or nothing, when null) takes its place on the page.
    // Used for objects that cannot be shown as stored: pictures without a
    // file, texts whose font is missing. A document that does not collect
    // them keeps the object and deletes the replacement; one that does puts
    // the pair on m_pendingTexts and m_pendingCurves, which run in parallel.
    virtual void AddPendingObject(CDrawObject* object, CDrawObject* replacement);
    // Puts each pending object of `objects` out of the list, its curve (if
    // any) in its place, and deletes it: the readers other than the open of
    // a document call it on the list they read before they return.
    void ReplacePendingObjects(CDrawObjectList& objects);
    // Forgets an object of the pending lists that is going away; a
    // replacement curve whose object goes is deleted with it.
    void DropPendingObject(CDrawObject* object);

    CDrawObjectList m_pendingTexts;
    CDrawObjectList m_pendingCurves;
    // Set while a version-100 file is read a second time in its other layout.
    int m_bLoadRetry = 0;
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
