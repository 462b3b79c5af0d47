/*
 * Cuts one selected shape out of the union of the others, working on clones throughout. Each
 * dialog step goes through ComputePreview, which has BuildOperands form two closed curves with
 * FormUnion and then ComputeResult subtract the second from the first. The difference is stored in
 * m_pPreview, and on OK a separate clone goes into m_pResult until TakeResult hands it over.
 * OnInitDialog must succeed before the direction radios are enabled.
 */
#include "drawing/PreviewGeoOpe.h"

#include "drawing/DrawCurve.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawStrings.h"
#include "drawing/PreviewPaint.h"
#include "drawing/WorkList.h"
#include "platform/Prompter.h"
#include "platform/WaitCursor.h"

namespace {

// Borrowed: a replaced runner is handed back, not deleted, so its installer must keep it alive
// while it is set.
CPreviewGeoOpeRunner* g_previewGeoOpeRunner = nullptr;

void ShowMessage(UINT id)
{
    EnsureDrawingStrings();
    AfxMessageBox(id, MB_OK | MB_ICONEXCLAMATION);
}

// A work list cut at the crossings of its members, with what the piece
// selection needs: clones of the unsplit members and their shapes.
struct CSplitWork {
    CWorkList unsplit;
    CWorkShapes shapes;
    CArray<tagOverlapPair> pairs;
    CArray<CPoint> crossings;
    BOOL split = FALSE;

    // FALSE when a clone fails.
    BOOL Split(CDrawObjectList& working)
    {
        // The clones and the shapes must be taken before the split below, which cuts the members
        // of the working list in place.
        if (!unsplit.list.AppendClones(&working)) return FALSE;
        working.BuildGeoShapes(shapes.shapes);
        CDrawObjectList unpaired;
        split = working.SplitOverlappingPairs(pairs, kSplitWeld, &unpaired);
        // The points of all pairs are gathered in one array, which the piece selection and the
        // merge both take.
        for (const tagOverlapPair& record : pairs.Vector()) crossings.Append(record.crossings);
        return TRUE;
    }
};

}  // namespace

CPreviewGeoOpeRunner* SetPreviewGeoOpeRunner(CPreviewGeoOpeRunner* runner)
{
    CPreviewGeoOpeRunner* previous = g_previewGeoOpeRunner;
    g_previewGeoOpeRunner = runner;
    return previous;
}

CPreviewGeoOpe::CPreviewGeoOpe(CDrawDocument* document, CDrawObjectList* selection)
    : m_pSelection(selection), m_pDocument(document)
{
}

CPreviewGeoOpe::~CPreviewGeoOpe()
{
    DeletePreview();
    // A result nobody took is not leaked.
    DeleteDetached(m_pResult);
}

int CPreviewGeoOpe::DoModal()
{
    if (g_previewGeoOpeRunner == nullptr) return IDCANCEL;
    return g_previewGeoOpeRunner->Run(*this);
}

CDrawObject* CPreviewGeoOpe::TakeResult()
{
    // Clearing the field passes ownership on: the destructor no longer deletes the object, and a
    // second call returns null.
    CDrawObject* result = m_pResult;
    m_pResult = nullptr;
    return result;
}

void CPreviewGeoOpe::DeletePreview()
{
    DeleteDetached(m_pPreview);
    // OnDestroy and the destructor both come here, so a pointer left set would be deleted twice.
    m_pPreview = nullptr;
}

// ---------------------------------------------------------------- computation

CDrawObject* CPreviewGeoOpe::FormUnion(const CDrawObjectList& objects) const
{
    CWorkList working;
    if (objects.IsEmpty() || !working.list.AppendClones(&objects)) return nullptr;
    // Conversion comes first, so the straight-line test and the closing below work on curves
    // instead of shapes.
    working.list.ConvertShapesToCurves();
    if (working.list.HasStraightLine()) {
        ShowMessage(IDS_STRAIGHT_LINE_SELECTED);
        return nullptr;
    }
    working.list.CloseAllCurves();
    // One object has nothing to be split against, so it skips the cutting and merging.
    if (working.list.GetCount() == 1) return working.list.GetHeadObject()->Clone();

    CSplitWork work;
    if (!work.Split(working.list)) return nullptr;
    working.list.DropPiecesByContainment(work.shapes.shapes, kDropWeld, &work.unsplit.list, work.crossings);
    // Shapes that do not overlap become one compound curve all the same.
    const CDrawObjectList none;
    if (!working.list.MergeCurves(m_pDocument, TRUE, &none, work.crossings) || working.list.IsEmpty()) return nullptr;
    // The working list is local, so the caller gets a clone and not its member.
    return working.list.GetHeadObject()->Clone();
}

BOOL CPreviewGeoOpe::BuildOperands(int direction, std::unique_ptr<CDrawObject>& first,
                                   std::unique_ptr<CDrawObject>& second) const
{
    first.reset();
    second.reset();
    if (m_pSelection == nullptr || m_pSelection->GetCount() < 2) return FALSE;
    // With members A, B, C from head to tail, direction 0 unites A and B and leaves out C;
    // direction 1 unites B and C and leaves out A.
    const BOOL skipFront = direction == 1;
    CWorkList rest;
    m_pSelection->CloneAllButEnd(&rest.list, skipFront);
    WorkObject<> united(FormUnion(rest.list));
    if (united == nullptr) return FALSE;

    const CDrawObject* leftOut = skipFront ? m_pSelection->GetHeadObject() : m_pSelection->GetTailObject();
    CWorkList alone;
    if (leftOut == nullptr) return FALSE;
    if (CDrawObject* clone = leftOut->Clone()) alone.list.AddTail(clone);
    else return FALSE;
    // The single shape goes through FormUnion too, so it is converted and closed like the other
    // operand and a straight line is refused here as well.
    WorkObject<> cutter(FormUnion(alone.list));
    if (cutter == nullptr) return FALSE;
    // Plain owners from here: the operands stay with this dialog's caller.
    first.reset(united.release());
    second.reset(cutter.release());
    first->m_pDocument = nullptr;
    second->m_pDocument = nullptr;
    return TRUE;
}

BOOL CPreviewGeoOpe::ComputeResult(const CDrawObject& first, const CDrawObject& second, BOOL final)
{
    // The shape cut from goes to the tail: the subtraction keeps what of the
    // back-most member lies outside the others.
    CWorkList working;
    CDrawObject* cutFrom = first.Clone();
    if (cutFrom == nullptr) return FALSE;
    working.list.AddTail(cutFrom);
    CDrawObject* cutter = second.Clone();
    if (cutter == nullptr) return FALSE;
    working.list.AddHead(cutter);
    working.list.CloseAllCurves();

    CSplitWork work;
    if (!work.Split(working.list)) return FALSE;
    int crossingPairs = 0;
    // Only a pair that meets in two or more points counts as overlapping. Shapes that touch in one
    // point, or where one lies wholly inside the other, leave the count at 0 and end with the
    // message.
    for (const tagOverlapPair& record : work.pairs.Vector())
        if (record.crossings.GetSize() >= 2) ++crossingPairs;
    if (!work.split || crossingPairs == 0) {
        ShowMessage(IDS_SHAPES_NOT_OVERLAPPING);
        return FALSE;
    }
    working.list.DropPiecesForSubtract(work.shapes.shapes, &work.unsplit.list, work.crossings);
    const CDrawObjectList none;
    if (!working.list.MergeCurves(m_pDocument, TRUE, &none, work.crossings) || working.list.IsEmpty()) {
        ShowMessage(IDS_SHAPES_NOT_OVERLAPPING);
        return FALSE;
    }
    // The old preview is replaced only now, so the failures above leave it as it was.
    DeletePreview();
    m_pPreview = working.list.GetHeadObject()->Clone();
    if (m_pPreview == nullptr) return FALSE;
    if (final) {
        DeleteDetached(m_pResult);
        // The result is its own clone because the preview is deleted when the window goes, while
        // the result must last until the command takes it.
        m_pResult = m_pPreview->Clone();
        if (m_pResult == nullptr) return FALSE;
    }
    return TRUE;
}

BOOL CPreviewGeoOpe::ComputePreview(int direction, BOOL final)
{
    CWaitCursor wait;
    std::unique_ptr<CDrawObject> first, second;
    if (!BuildOperands(direction, first, second)) return FALSE;
    return ComputeResult(*first, *second, final);
}

// ---------------------------------------------------------------- the dialog's steps

BOOL CPreviewGeoOpe::OnInitDialog()
{
    // No direction can be chosen while the first result is worked out.
    m_bDirectionEnabled[0] = m_bDirectionEnabled[1] = FALSE;
    m_nDirection = 0;
    // On failure both direction radios stay disabled.
    if (!ComputePreview(0)) return FALSE;
    m_bDirectionEnabled[0] = m_bDirectionEnabled[1] = TRUE;
    // A selection of one line kind keeps it; a mixed one must choose.
    m_bLineKindEnabled[0] = m_nLineKind != 1;
    // Kind 0 leaves only the first radio enabled, kind 1 only the second. The undecided -1 leaves
    // both, and IsOKEnabled stays FALSE until one is picked.
    m_bLineKindEnabled[1] = m_nLineKind != 0;
    return TRUE;
}

void CPreviewGeoOpe::OnDirectionChanged()
{
    DeletePreview();
    // Anything but 1 counts as direction 0, which keeps the index into the enabled flags within
    // range.
    const int chosen = m_nDirection == 1 ? 1 : 0;
    m_nDirection = chosen;
    if (ComputePreview(chosen)) return;
    // That direction cannot be formed: show the other one again.
    m_bDirectionEnabled[chosen] = FALSE;
    m_nDirection = 1 - chosen;
    // If the other direction fails too, both radios end up disabled and there is no preview.
    if (!ComputePreview(m_nDirection)) m_bDirectionEnabled[m_nDirection] = FALSE;
}

void CPreviewGeoOpe::OnOK()
{
    DeletePreview();
    // The return value is not needed: the command sees a failure as a null from TakeResult.
    ComputePreview(m_nDirection, TRUE);
}

void CPreviewGeoOpe::OnDestroy() { DeletePreview(); }

void CPreviewGeoOpe::PaintPreview(DeviceContext* dc) const { PaintObjectPreview(dc, m_rcPreview, m_pPreview); }
