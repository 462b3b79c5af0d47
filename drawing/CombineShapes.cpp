/*
 * Combines clones of the listed shapes by splitting them at their crossings and then dropping and
 * merging pieces. The three modes share the preparation: clone, convert to curves, refuse straight
 * lines, close, split. Weld and overlap go on with the pieces in the result list, while minus
 * discards them and hands the listed shapes themselves to a dialog. A refusal leaves the result
 * list empty, so the caller has nothing to delete.
 */
#include "drawing/CombineShapes.h"

#include <memory>

#include "drawing/DrawGroup.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "drawing/PreviewGeoOpe.h"
#include "drawing/WorkList.h"
#include "platform/Prompter.h"

namespace {

// Deletes the objects of a result list that never reached a page.
void DiscardResults(CDrawObjectList* result)
{
    // The position has moved on before the object is deleted, so the loop does not depend on the
    // deleted object.
    for (POSITION pos = result->GetHeadPosition(); pos != nullptr;) DeleteDetached(result->GetNextObject(pos));
    result->RemoveAll();
}

// The members of the list that are not group frames, in list order.
void CollectShapes(const CDrawObjectList* source, CDrawObjectList& shapes)
{
    if (source == nullptr) return;
    for (POSITION pos = source->GetHeadPosition(); pos != nullptr;) {
        CDrawObject* object = source->GetNextObject(pos);
        if (object != nullptr && !object->IsKindOf(RUNTIME_CLASS(CDrawGroup))) shapes.AddTail(object);
    }
}

int Subtract(const CDrawObjectList& shapes, CDrawObjectList* result, CDrawDocument* document)
{
    // The dialog works on clones of its own; the clones made here only
    // served the checks above.
    DiscardResults(result);
    CDrawObjectList operands;
    operands.AddTail(&shapes);
    CPreviewGeoOpe dialog(document, &operands);
    dialog.m_nLineKind = shapes.GetPerforatedState();
    if (dialog.DoModal() != IDOK) return kCombineCancelled;
    // The holder owns the curve until release passes it to the result list.
    WorkObject<> curve(dialog.TakeResult());
    // A final computation that failed ends the dialog with OK but gives
    // nothing: that is no success.
    if (curve == nullptr) return kCombineCancelled;
    curve->SetPerforatedState(dialog.m_nLineKind);
    result->AddTail(curve.release());
    return kCombineDone;
}

}  // namespace

int CombineShapes(int mode, const CDrawObjectList* source, CDrawObjectList* result, CDrawDocument* document)
{
    if (result == nullptr) return kCombineCancelled;
    DiscardResults(result);
    CDrawObjectList shapes;
    CollectShapes(source, shapes);
    if (!result->AppendClones(&shapes)) {
        DiscardResults(result);
        return kCombineCancelled;
    }
    result->ConvertShapesToCurves();
    if (result->HasStraightLine()) {
        DiscardResults(result);
        return kCombineStraightLine;
    }
    result->CloseAllCurves();

    CWorkList backup;
    // The backup and the shapes in geo are taken before the split, so the containment step below
    // can compare the pieces with the shapes as they were then.
    if (!backup.list.AppendClones(result)) {
        DiscardResults(result);
        return kCombineCancelled;
    }
    CWorkShapes geo;
    result->BuildGeoShapes(geo.shapes);
    const int splitMode = mode == kCombineMinus ? kSplitSubtract : mode == kCombineOverlap ? kSplitOverlap : kSplitWeld;
    CArray<tagOverlapPair> pairs;
    CDrawObjectList unpaired;
    const BOOL split = result->SplitOverlappingPairs(pairs, splitMode, &unpaired);
    CArray<CPoint> crossings;
    BOOL overlapping = FALSE;
    // One pair with crossings is enough to go on: pairs with 0 and 2 crossings give two points and
    // count as overlapping. Without any, all modes are refused.
    for (const tagOverlapPair& record : pairs.Vector()) {
        crossings.Append(record.crossings);
        if (record.crossings.GetSize() > 0) overlapping = TRUE;
    }
    if (!split || !overlapping) {
        DiscardResults(result);
        return kCombineNoOverlap;
    }

    // Minus branches off only here, so the dialog does not open for shapes that do not cross.
    if (mode == kCombineMinus) return Subtract(shapes, result, document);

    result->DropPiecesByContainment(geo.shapes, mode == kCombineWeld ? kDropWeld : kDropOverlap, &backup.list,
                                    crossings);
    if (!result->MergeCurves(document, mode == kCombineOverlap ? TRUE : FALSE, &unpaired, crossings)) {
        DiscardResults(result);
        return kCombineNoOverlap;
    }
    return kCombineDone;
}
