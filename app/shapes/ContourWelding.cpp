/*
 * Splits traced contours into one-subpath curves, puts them on the page for the time of the
 * operation, and combines those that qualify. The combined result and copies of the remaining
 * pieces are then selected, because the integration step reads its input from the view's
 * selection. The temporary pieces leave the page on both paths before the answer is returned.
 */
#include "app/shapes/ContourWelding.h"

#include <memory>
#include <vector>

#include "app/document/VantreliaDoc.h"
#include "app/shapes/SelectionWorkers.h"
#include "app/view/VantreliaView.h"
#include "drawing/CombineShapes.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawPage.h"
#include "import/ContourStore.h"

CDrawCurve* WeldTracedContours(CBezierPointArray* contours, CDocumentView* view, CVantreliaDoc* document)
{
    // The pieces that overlap are integrated through the view's selection:
    // without the sheet's view nothing is started.
    auto* sheet = dynamic_cast<CVantreliaView*>(view);
    if (contours == nullptr || document == nullptr || document->GetCurrentPage() == nullptr || sheet == nullptr)
        return nullptr;
    CDrawPage* page = document->GetCurrentPage();
    CDrawObjectList weldable;
    CDrawObjectList others;
    // Every piece goes on the page and into exactly one list; those lists drive the removal at the
    // end.
    const auto place = [&](CDrawCurve* piece, bool weld) {
        piece->m_pDocument = document;
        page->AddObject(piece, FALSE);
        (weld ? weldable : others).AddTail(piece);
    };

    auto whole = std::make_unique<CDrawCurve>(*contours, nullptr);
    while (CDrawCurve* piece = whole->DetachFirstSubpath()) {
        const bool weld = IsWeldablePiece(piece) != FALSE;
        // A piece holds one subpath: closing the drawn path closes it with
        // corner ends.
        if (weld) piece->CloseDrawnPath(0);
        place(piece, weld);
    }
    // The loop stops when nothing more detaches, so the curve still held is the last piece.
    // Ownership is released because the page takes it next.
    CDrawCurve* last = whole.release();
    const bool weldLast = IsWeldablePiece(last) != FALSE;
    if (weldLast) last->CloseDrawnPath(0);
    place(last, weldLast);

    CDrawObjectList result;
    CDrawCurve* answer = nullptr;
    if (CombineShapes(kCombineWeld, &weldable, &result, document) == kCombineNoOverlap) {
        answer = new CDrawCurve(*contours, nullptr);
    } else {
        POSITION pos = others.GetHeadPosition();
        while (pos != nullptr) {
            CDrawObject* other = others.GetNextObject(pos);
            // Cloned because the originals in this list are removed from the document below, while
            // the result must survive until it is integrated.
            result.AddTail(other->Clone());
        }
        document->AttachObjects(&result);
        sheet->SelectObjects(&result, TRUE);
        answer = IntegrateSelectedCurves(document, *sheet);
    }
    document->RemoveObjects(&weldable);
    document->RemoveObjects(&others);
    weldable.RemoveAll();
    others.RemoveAll();
    return answer;
}

CDrawObject* CContourWelding::WeldTracedContours(CBezierPointArray& outline, CDocumentView* view,
                                                  CVantreliaDoc* document)
{
    return ::WeldTracedContours(&outline, view, document);
}
