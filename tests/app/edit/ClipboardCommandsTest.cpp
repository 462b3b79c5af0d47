#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/edit/ClipboardCommands.h"
#include "app/shell/CommandIds.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawRect.h"
#include "geometry/Polyline.h"
#include "import/WMFDecode.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/File.h"
#include "tests/app/ShapeCommandFixture.h"

namespace {

class ClipboardCommandsTest : public ShapeCommandFixture {
protected:
    ClipboardCommandsTest()
    {
        AddClipboardCommands(target, *view, clipboard);
    }

    CDrawRect* Rect(int l, int t, int r, int b)
    {
        auto* rect = new CDrawRect(CRect(l, t, r, b), 0);
        rect->Update(0);
        Add(rect);
        return rect;
    }
    const std::vector<BYTE>& Own() { return clipboard.formats[g_cfVantreliaObject]; }

    MemoryClipboard clipboard;
};

TEST_F(ClipboardCommandsTest, CopyWritesTheObjectsWithClassTagsAndPasteMakesEqualObjectsInOneStep)
{
    CDrawRect* a = Rect(10000, 10000, 20000, 20000);
    CDrawRect* b = Rect(30000, 10000, 40000, 25000);
    CDrawCurve* c = Box(50000, 50000, 60000, 60000);
    Select({a, b, c});
    Settle();
    ASSERT_TRUE(Enabled(ID_EDIT_COPY));
    EXPECT_TRUE(router.Execute(ID_EDIT_COPY));
    const std::vector<BYTE>& bytes = Own();
    const std::vector<BYTE> head = {3, 0, 0xFF, 0xFF, 1, 0, 9, 0, 'C', 'D', 'r', 'a', 'w', 'R', 'e', 'c', 't'};
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + head.size()), head);
    EXPECT_FALSE(clipboard.IsOpen());

    ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
    const std::size_t steps = Steps();
    EXPECT_TRUE(router.Execute(ID_EDIT_PASTE));
    EXPECT_EQ(Steps(), steps + 1);
    const std::vector<CDrawObject*> pasted = view->GetSelectedObjects();
    ASSERT_EQ(pasted.size(), 3u);
    EXPECT_EQ(PageObjects().size(), 6u);
    // Copied again, the pasted objects give the same bytes as the originals
    // moved by the paste step.
    std::vector<CRect> bounds;
    for (CDrawObject* o : pasted) bounds.push_back(o->m_rcPolyBounds);
    std::vector<CRect> expected = {a->m_rcPolyBounds, b->m_rcPolyBounds, c->m_rcPolyBounds};
    for (CRect& r : expected) r.OffsetRect(5000, 5000);
    std::sort(bounds.begin(), bounds.end(), [](const CRect& x, const CRect& y) { return x.left < y.left; });
    EXPECT_EQ(bounds, expected);
}

TEST_F(ClipboardCommandsTest, RepeatedPastesStepFiveMillimetresUpwardsWithTheLowerOrigin)
{
    struct Case {
        unsigned flags;
        int dy;
    };
    for (const Case& k : {Case{0u, 5000}, Case{2u, -5000}}) {
        view->m_nDeviceFlags = k.flags;
        CDrawRect* a = Rect(10000, 10000, 20000, 20000);
        Select({a});
        router.Execute(ID_EDIT_COPY);
        for (int n = 1; n <= 2; ++n) {
            router.Execute(ID_EDIT_PASTE);
            const std::vector<CDrawObject*> pasted = view->GetSelectedObjects();
            ASSERT_EQ(pasted.size(), 1u);
            EXPECT_EQ(pasted[0]->m_rcPolyBounds.left, a->m_rcPolyBounds.left + 5000 * n);
            EXPECT_EQ(pasted[0]->m_rcPolyBounds.top, a->m_rcPolyBounds.top + k.dy * n);
        }
    }
}

TEST_F(ClipboardCommandsTest, ThePastePointPlacesTheTopLeftCornerOnceAndIsCleared)
{
    CDrawRect* a = Rect(10000, 10000, 20000, 20000);
    Select({a});
    router.Execute(ID_EDIT_COPY);
    view->m_ptPaste = CPoint(70000, 80000);
    router.Execute(ID_EDIT_PASTE);
    const std::vector<CDrawObject*> pasted = view->GetSelectedObjects();
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0]->m_rcPolyBounds.TopLeft(), CPoint(70000, 80000));
    EXPECT_EQ(view->m_ptPaste, CPoint(kNoPastePoint, kNoPastePoint));
    EXPECT_EQ(view->m_nPasteCount, 0);
}

TEST_F(ClipboardCommandsTest, DamagedOwnFormatGivesTheArchiveMessageAndChangesNothing)
{
    CDrawRect* a = Rect(10000, 10000, 20000, 20000);
    Select({a});
    router.Execute(ID_EDIT_COPY);
    std::vector<BYTE> bytes = Own();
    // Cut inside the record, and a count far beyond the bytes.
    const std::vector<std::vector<BYTE>> damaged = {
        std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)),
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
    };
    Settle();
    for (const std::vector<BYTE>& d : damaged) {
        clipboard.formats[g_cfVantreliaObject] = d;
        const std::size_t steps = Steps();
        prompter.messages.clear();
        router.Execute(ID_EDIT_PASTE);
        EXPECT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{a});
        EXPECT_EQ(Steps(), steps);
    }
}

TEST_F(ClipboardCommandsTest, NothingUsableGivesTheInvalidFormatMessage)
{
    clipboard.formats[CF_TEXT] = {'x', 0};
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    OnEditPaste(*view, clipboard);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid clipboard format"});
}

TEST_F(ClipboardCommandsTest, DeleteAndCutRemoveTheSelectionInOneStep)
{
    CDrawRect* a = Rect(10000, 10000, 20000, 20000);
    CDrawRect* b = Rect(30000, 10000, 40000, 20000);
    Select({a});
    Settle();
    EXPECT_TRUE(Enabled(ID_EDIT_CLEAR));
    std::size_t steps = Steps();
    router.Execute(ID_EDIT_CUT);
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{b});
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_FALSE(Own().empty());
    Select({b});
    steps = Steps();
    router.Execute(ID_EDIT_CLEAR);
    EXPECT_TRUE(PageObjects().empty());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(ID_EDIT_CLEAR));
}

} // namespace

namespace {

// The metafile picture of the clipboard read back by the metafile decoder.
CRect DecodedBounds(const std::vector<BYTE>& wmf, int* unitsPerInch)
{
    CMemFile file(wmf);
    CArchive ar(&file, CArchive::load);
    CWMFDecode decode;
    CPolyPolyline set;
    EXPECT_TRUE(decode.Decode(ar, &set));
    *unitsPerInch = decode.GetUnitsPerInch();
    return set.GetBoundRect();
}

TEST_F(ClipboardCommandsTest, TheMetafilePictureHoldsTheOutlinesAtATenthFittedIntoItsUnits)
{
    struct Case {
        CRect object;
        CRect outline;  // in the metafile's units
    };
    const Case cases[] = {
        // Scaled by 0.1 about its centre, where it already fits.
        {CRect(10000, 10000, 30000, 20000), CRect(19000, 14500, 21000, 15500)},
        // 400 mm wide: fitted into 0x7FFF units, proportions kept, centred
        // in the square.
        {CRect(0, 0, 400000, 100000), CRect(0, 12287, 0x7FFF, 20479)},
    };
    for (const Case& c : cases) {
        clipboard.formats.clear();
        CDrawCurve* box = Box(c.object.left, c.object.top, c.object.right, c.object.bottom);
        Select({box});
        router.Execute(ID_EDIT_COPY);
        ASSERT_EQ(clipboard.formats.count(CF_METAFILEPICT), 1u);
        int perInch = 0;
        const CRect decoded = DecodedBounds(clipboard.formats[CF_METAFILEPICT], &perInch);
        EXPECT_EQ(perInch, 2540);
        EXPECT_NEAR(decoded.left, c.outline.left, 1);
        EXPECT_NEAR(decoded.top, c.outline.top, 1);
        EXPECT_NEAR(decoded.right, c.outline.right, 1);
        EXPECT_NEAR(decoded.bottom, c.outline.bottom, 1);
        EXPECT_LE(decoded.right, 0x7FFF);
    }
}

} // namespace

namespace {

TEST_F(ClipboardCommandsTest, AGroupPastedTwiceGetsTwoIdsAndSelectsOnlyItsOwnMembers)
{
    CDrawCurve* a = Box(10000, 10000, 20000, 20000);
    CDrawCurve* b = Box(30000, 10000, 40000, 20000);
    CDrawGroup* frame = Group({a, b});
    view->DeselectObject(nullptr, FALSE);
    view->SelectObject(b, FALSE);  // the last member selects its whole group
    const std::size_t copied = view->GetSelectedObjects().size();
    ASSERT_EQ(copied, 3u);
    router.Execute(ID_EDIT_COPY);
    router.Execute(ID_EDIT_PASTE);
    const std::vector<CDrawObject*> first = view->GetSelectedObjects();
    router.Execute(ID_EDIT_PASTE);
    const std::vector<CDrawObject*> second = view->GetSelectedObjects();
    ASSERT_EQ(first.size(), copied);
    ASSERT_EQ(second.size(), copied);
    std::set<int> ids1, ids2;
    for (CDrawObject* o : first) ids1.insert(o->GetGroupId());
    for (CDrawObject* o : second) ids2.insert(o->GetGroupId());
    ASSERT_EQ(ids1.size(), 1u);
    ASSERT_EQ(ids2.size(), 1u);
    EXPECT_NE(*ids1.begin(), *ids2.begin());
    EXPECT_NE(*ids1.begin(), frame->GetGroupId());
    EXPECT_NE(*ids2.begin(), frame->GetGroupId());

    // Picking a member of the first paste selects the first paste alone.
    CDrawObject* member = nullptr;
    for (CDrawObject* o : first)
        if (dynamic_cast<CDrawGroup*>(o) == nullptr) member = o;
    ASSERT_NE(member, nullptr);
    view->DeselectObject(nullptr, FALSE);
    view->SelectObject(member, FALSE);
    std::vector<CDrawObject*> picked = view->GetSelectedObjects();
    std::sort(picked.begin(), picked.end());
    std::vector<CDrawObject*> expected = first;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(picked, expected);
}

} // namespace

namespace {

TEST_F(ClipboardCommandsTest, AnEmptyGroupMemberIsDroppedBeforeTheFrameGathersItsMembers)
{
    CDrawCurve* a = Box(10000, 10000, 20000, 20000);
    auto* empty = new CDrawRect(CRect(0, 0, 0, 0), 0);
    Add(empty);
    CDrawGroup* frame = Group({empty, a});
    Select({a, empty, frame});
    router.Execute(ID_EDIT_COPY);
    router.Execute(ID_EDIT_PASTE);
    int frames = 0;
    for (CDrawObject* o : view->GetSelectedObjects()) {
        auto* pasted = dynamic_cast<CDrawGroup*>(o);
        if (pasted == nullptr || pasted == frame) continue;
        ++frames;
        ASSERT_NE(pasted->m_pMembers, nullptr);
        const std::vector<CDrawObject*> page = PageObjects();
        for (POSITION pos = pasted->m_pMembers->GetHeadPosition(); pos != nullptr;) {
            CDrawObject* m = pasted->m_pMembers->GetNextObject(pos);
            EXPECT_FALSE(m->IsEmpty());
            EXPECT_NE(std::find(page.begin(), page.end(), m), page.end());
        }
    }
    EXPECT_EQ(frames, 1);
}

} // namespace
