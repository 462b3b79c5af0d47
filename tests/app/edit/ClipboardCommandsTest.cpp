/*
 * Drives copy, cut, paste and delete through the command router against a clipboard held in
 * memory, and checks the page, the selection, the undo steps and the messages. Copy writes the
 * program's own object format, and beside it a metafile, a bitmap or text where the selection has
 * one; paste reads these back or takes foreign data. Tests inspect, damage or replace the
 * clipboard's formats directly, so many clear the map before a copy to see just what that copy
 * wrote. The text and picture fixtures build on the first one.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/edit/ClipboardCommands.h"
#include "app/shell/CommandIds.h"
#include "app/view/VantreliaView.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawPicture.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawText.h"
#include "geometry/Polyline.h"
#include "import/WMFDecode.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/File.h"
#include "tests/PictureTestSupport.h"
#include "tests/app/ImportTestSupport.h"
#include "tests/app/ShapeCommandFixture.h"
#include "tests/import/WmfBuilder.h"

namespace {

class ClipboardCommandsTest : public ShapeCommandFixture {
protected:
    // Members are constructed before this body runs, so the commands can be bound to the clipboard
    // although it is declared at the end of the class.
    ClipboardCommandsTest()
    {
        AddClipboardCommands(target, *view, clipboard);
    }

    CDrawRect* Rect(int l, int t, int r, int b)
    {
        auto* rect = new CDrawRect(CRect(l, t, r, b), 0);
        // Updated before it is added, so the rectangle enters the page complete.
        rect->Update(0);
        Add(rect);
        return rect;
    }
    // The subscript creates an empty entry when the format is absent, so tests that ask whether it
    // is present use count instead.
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
    // Little-endian words: the object count 3, then 0xFFFF for a class not seen before in this
    // archive, schema 1 and the name length 9, followed by the name's nine characters without a
    // terminator.
    const std::vector<BYTE> head = {3, 0, 0xFF, 0xFF, 1, 0, 9, 0, 'C', 'D', 'r', 'a', 'w', 'R', 'e', 'c', 't'};
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + head.size()), head);
    EXPECT_FALSE(clipboard.IsOpen());

    ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
    // Taken just before the paste: three objects together must add one undo step, not three.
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
    // A first paste is moved by 5000 both ways, so the left edges become 15000, 35000 and 55000.
    for (CRect& r : expected) r.OffsetRect(5000, 5000);
    // The order of the selection is not part of the rule; sorting by the left edge gives the order
    // in which expected was filled.
    std::sort(bounds.begin(), bounds.end(), [](const CRect& x, const CRect& y) { return x.left < y.left; });
    EXPECT_EQ(bounds, expected);
}

// The step is taken from the copied position and grows with the number of pastes: from 10000, the
// second paste has its left edge at 20000 and its top at 20000, or at 0 with flag 2. The second
// case begins at one step again, so a new copy has to restart the counting.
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
    // The corner goes exactly to this point, without the 5000 step that a plain paste adds.
    view->m_ptPaste = CPoint(70000, 80000);
    router.Execute(ID_EDIT_PASTE);
    const std::vector<CDrawObject*> pasted = view->GetSelectedObjects();
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0]->m_rcPolyBounds.TopLeft(), CPoint(70000, 80000));
    EXPECT_EQ(view->m_ptPaste, CPoint(kNoPastePoint, kNoPastePoint));
    // A paste at a point does not count as a step, so the next plain paste starts with the first
    // offset.
    EXPECT_EQ(view->m_nPasteCount, 0);
}

// The first damaged block ends inside an object, the second promises more objects than its six
// bytes can hold. In both cases what was read so far has to be dropped: one message, no new object
// and no undo step.
TEST_F(ClipboardCommandsTest, DamagedOwnFormatGivesTheArchiveMessageAndChangesNothing)
{
    CDrawRect* a = Rect(10000, 10000, 20000, 20000);
    Select({a});
    router.Execute(ID_EDIT_COPY);
    // A copy, because the loop below overwrites the clipboard's own entry.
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
        // Cleared in each round, so the count of 1 belongs to this block alone.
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
    // Called directly because the command is disabled here and the router would not be the way to
    // reach the message.
    OnEditPaste(*view, clipboard);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid clipboard format"});
}

// Cut leaves the object's bytes on the clipboard and removes it in the same undo step. Once the
// page is empty nothing is selected, so Copy and Delete are disabled.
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
    // The cut took the selected object away, so b has to be selected before it can be deleted.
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

// The first box is 20000 by 10000 about (20000, 15000); a tenth of that is 2000 by 1000 about the
// same centre, which gives 19000 to 21000 and 14500 to 15500. The second would still be 40000
// wide, too much for signed 16-bit coordinates. It becomes 32767 wide and a quarter of that, about
// 8192, high; half of the remaining height lies above it, so it starts at 12287.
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
        // Removes the picture of the previous case, which would otherwise satisfy the count check.
        clipboard.formats.clear();
        CDrawCurve* box = Box(c.object.left, c.object.top, c.object.right, c.object.bottom);
        Select({box});
        router.Execute(ID_EDIT_COPY);
        ASSERT_EQ(clipboard.formats.count(CF_METAFILEPICT), 1u);
        int perInch = 0;
        const CRect decoded = DecodedBounds(clipboard.formats[CF_METAFILEPICT], &perInch);
        // At 2540 units an inch a unit is a hundredth of a millimetre, ten of the document's
        // micrometres; hence the factor of a tenth.
        EXPECT_EQ(perInch, 2540);
        // One unit of tolerance for rounding in the scaling.
        EXPECT_NEAR(decoded.left, c.outline.left, 1);
        EXPECT_NEAR(decoded.top, c.outline.top, 1);
        EXPECT_NEAR(decoded.right, c.outline.right, 1);
        EXPECT_NEAR(decoded.bottom, c.outline.bottom, 1);
        // The tolerance above would let 0x8000 pass, which no longer fits a signed 16-bit
        // coordinate.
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
    // With a null object the call clears the selection, so what is selected next comes from the
    // group alone.
    view->DeselectObject(nullptr, FALSE);
    view->SelectObject(b, FALSE);  // the last member selects its whole group
    const std::size_t copied = view->GetSelectedObjects().size();
    // The two boxes and their frame.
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
    // A single id in the set means that the frame and its members share it. The ids of the two
    // pastes and of the original must all differ, or picking a member of one would select another
    // group too.
    ASSERT_EQ(ids1.size(), 1u);
    ASSERT_EQ(ids2.size(), 1u);
    EXPECT_NE(*ids1.begin(), *ids2.begin());
    EXPECT_NE(*ids1.begin(), frame->GetGroupId());
    EXPECT_NE(*ids2.begin(), frame->GetGroupId());

    // Picking a member of the first paste selects the first paste alone.
    CDrawObject* member = nullptr;
    // Ends with the last object of the first paste that is not the frame.
    for (CDrawObject* o : first)
        if (dynamic_cast<CDrawGroup*>(o) == nullptr) member = o;
    ASSERT_NE(member, nullptr);
    view->DeselectObject(nullptr, FALSE);
    view->SelectObject(member, FALSE);
    std::vector<CDrawObject*> picked = view->GetSelectedObjects();
    // Both lists are sorted by address, so they compare as sets and the selection order does not
    // matter.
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
    CDrawCurve* b = Box(30000, 10000, 40000, 20000);
    // A curve without a path has no outline, loaded or not.
    auto* empty = new CDrawCurve();
    Add(empty);
    CDrawGroup* frame = Group({empty, a, b});
    // Four objects are copied, but the one without an outline must not arrive, which leaves three.
    Select({a, b, empty, frame});
    router.Execute(ID_EDIT_COPY);
    router.Execute(ID_EDIT_PASTE);
    EXPECT_EQ(view->GetSelectedObjects().size(), 3u) << "the boxes and their frame";
    int frames = 0;
    for (CDrawObject* o : view->GetSelectedObjects()) {
        auto* pasted = dynamic_cast<CDrawGroup*>(o);
        // Leaves the original frame out, so only a pasted one is counted and checked.
        if (pasted == nullptr || pasted == frame) continue;
        ++frames;
        ASSERT_NE(pasted->m_pMembers, nullptr);
        const std::vector<CDrawObject*> page = PageObjects();
        for (POSITION pos = pasted->m_pMembers->GetHeadPosition(); pos != nullptr;) {
            CDrawObject* m = pasted->m_pMembers->GetNextObject(pos);
            EXPECT_FALSE(m->IsEmpty());
            // A member that is not on the page would mean that the frame still points to an object
            // the paste has dropped.
            EXPECT_NE(std::find(page.begin(), page.end(), m), page.end());
        }
    }
    EXPECT_EQ(frames, 1);
}

// With one box the group is an empty curve, the box and the frame; after the curve is dropped a
// frame would enclose a single object, so the box arrives alone. With no box nothing arrives at
// all.
TEST_F(ClipboardCommandsTest, AFrameLeftWithOneMemberOrNoneIsDroppedAndTheRestStaysSelectable)
{
    struct Case {
        int boxes;
        std::size_t pasted;
    };
    for (const Case& c : {Case{1, 1}, Case{0, 0}}) {
        // A frame with no member left selects nothing, and Copy, greyed,
        // copies nothing: each case starts from an empty clipboard.
        clipboard.formats.clear();
        view->DeselectObject(nullptr, FALSE);
        // Each case starts on a new page, so the objects of the previous one cannot be copied or
        // counted.
        doc.DeleteContents();
        doc.OnNewDocument();
        std::vector<CDrawObject*> members = {new CDrawCurve()};
        Add(members[0]);
        if (c.boxes == 1) members.push_back(Box(10000, 10000, 20000, 20000));
        CDrawGroup* frame = Group(members);
        members.push_back(frame);
        Select(members);
        router.Execute(ID_EDIT_COPY);
        // Counted after the copy and before the paste, so the originals are included and the
        // difference is what was pasted.
        const std::size_t before = PageObjects().size();
        router.Execute(ID_EDIT_PASTE);
        EXPECT_EQ(PageObjects().size(), before + c.pasted) << c.boxes;
        const std::vector<CDrawObject*> selected = view->GetSelectedObjects();
        ASSERT_EQ(selected.size(), c.pasted) << c.boxes;
        for (CDrawObject* o : selected) {
            EXPECT_EQ(dynamic_cast<CDrawGroup*>(o), nullptr);
            // Group id 0 means no group. An id left over from the dropped frame would tie the box
            // to a group that does not exist.
            EXPECT_EQ(o->GetGroupId(), 0);
        }
    }
}

} // namespace

namespace {

// A text on the page, selected and being edited in place as the text tool
// leaves it.
class ClipboardTextTest : public ClipboardCommandsTest {
protected:
    CDrawText* EditedText(const char* chars)
    {
        CBoldTTFont* font = doc.GetFont("DejaVu Sans", kFontTrueType);
        // An ASSERT needs a function that returns void, so a missing font is reported here without
        // leaving the helper.
        EXPECT_NE(font, nullptr);
        auto* text = new CDrawText(nullptr, 0, CRect(10000, 10000, 70000, 20000), font, 0);
        text->m_pDocument = &doc;
        text->SetTextParts(chars, nullptr, nullptr);
        // The text is set before it is laid out, and laid out before it is added and selected, so
        // the page receives a finished object.
        text->Layout(0);
        Add(text);
        Select({text});
        // These arguments start editing in place; the reverse pair, 1 and 0, ends it again.
        text->SetSelectionMode(0, 1);
        Settle();
        return text;
    }
};

TEST_F(ClipboardTextTest, WhileATextIsEditedTheCommandsActOnItsCharacters)
{
    CDrawText* text = EditedText("Hello world");
    ASSERT_EQ(GetEditedText(*view), text);
    // Equal ends are a caret without selected characters, so there is nothing to copy, cut or
    // delete.
    text->SetSel(3, 3);
    for (UINT id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_CLEAR}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE)) << "no text on the clipboard";

    text->SetSel(0, 5);
    for (UINT id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_CLEAR}) EXPECT_TRUE(Enabled(id)) << id;
    router.Execute(ID_EDIT_COPY);
    ASSERT_EQ(clipboard.formats.size(), 1u) << "only the characters, never the object";
    // The characters carry a terminating zero, as CF_TEXT requires.
    EXPECT_EQ(clipboard.formats[CF_TEXT], (std::vector<BYTE>{'H', 'e', 'l', 'l', 'o', 0}));

    // Pasted at the caret, one step, the text object stays the same one.
    ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
    // The caret stands before "world", so the five characters go in there and give "Hello
    // Helloworld".
    text->SetSel(6, 6);
    std::size_t steps = Steps();
    router.Execute(ID_EDIT_PASTE);
    EXPECT_EQ(text->GetText(), "Hello Helloworld");
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{text});

    // A selection is replaced by the pasted characters.
    text->SetSel(0, 5);
    router.Execute(ID_EDIT_PASTE);
    EXPECT_EQ(text->GetText(), "Hello Helloworld");
    // Selects the "Hello" pasted earlier, so deleting it brings the first text back.
    text->SetSel(6, 11);
    steps = Steps();
    router.Execute(ID_EDIT_CLEAR);
    EXPECT_EQ(text->GetText(), "Hello world");
    EXPECT_EQ(Steps(), steps + 1);

    // The own format is no use inside a text.
    clipboard.formats.clear();
    clipboard.formats[g_cfVantreliaObject] = {0, 0};
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
}

TEST_F(ClipboardTextTest, ASelectedTextOutOfEditModeIsCopiedWholeBesideTheObject)
{
    CDrawText* text = EditedText("Line one\rLine two");
    // Ends the editing but leaves the text selected as an object, so Copy now takes the object and
    // the whole text, both lines included.
    text->SetSelectionMode(1, 0);
    ASSERT_EQ(GetEditedText(*view), nullptr);
    router.Execute(ID_EDIT_COPY);
    EXPECT_EQ(clipboard.formats.count(g_cfVantreliaObject), 1u);
    const std::vector<BYTE>& chars = clipboard.formats[CF_TEXT];
    // The line break stays a single carriage return and the terminating zero is part of the data.
    EXPECT_EQ(std::string(chars.begin(), chars.end()), std::string("Line one\rLine two") + '\0');
}

}  // namespace

namespace {

// A foreign program's metafile picture: the placeable header's box gives
// the size; without a header (or with an empty box) the units per inch do.
TEST_F(ClipboardCommandsTest, AForeignMetafilePastesAtTheSizeItsPlaceableHeaderGives)
{
    struct Case {
        const char* name;
        CWmfBuilder wmf;
        CSize size;  // micrometres
    };
    // The box is 1440 by 720 units at 1440 an inch, so one inch by half an inch: 25400 by 12700
    // micrometres. The drawn half must not decide the size.
    CWmfBuilder boxed;  // half the box drawn; the record stretches it to the box
    boxed.Placeable(1440).Bounds(0, 0, 1440, 720).Polyline({{0, 0}, {720, 0}, {720, 360}, {0, 360}, {0, 0}});
    // The box is 2540 by 1270 units at 1000 an inch. In hundredths of a millimetre that is 2540 *
    // 2540 / 1000 = 6451.6 and 3225.8; cut to whole units these are the 64510 and 32250
    // micrometres expected.
    CWmfBuilder thousand;
    thousand.Placeable(1000).Bounds(100, 100, 2640, 1370).Polyline({{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}});
    // No bounds are set, so the size comes from the drawing itself at the header's 1440 units an
    // inch.
    CWmfBuilder emptyBox;
    emptyBox.Placeable(1440).Polyline({{0, 0}, {1440, 0}, {1440, 720}, {0, 720}, {0, 0}});
    // Without a header 600 units count as an inch, as the expected width of 25400 shows.
    CWmfBuilder bare;
    bare.Polyline({{0, 0}, {600, 0}, {600, 300}, {0, 300}, {0, 0}});
    const Case cases[] = {
        {"placeable 1440", boxed, CSize(25400, 12700)},
        {"placeable 1000", thousand, CSize(64510, 32250)},
        {"empty box", emptyBox, CSize(25400, 12700)},
        {"no header", bare, CSize(25400, 12700)},
    };
    for (const Case& c : cases) {
        clipboard.formats.clear();
        const std::string bytes = c.wmf.Build();
        clipboard.formats[CF_METAFILEPICT] = std::vector<BYTE>(bytes.begin(), bytes.end());
        ASSERT_TRUE(Enabled(ID_EDIT_PASTE)) << c.name;
        // Read again for each case, since the objects of earlier cases stay on the page and in the
        // undo list.
        const std::size_t steps = Steps();
        router.Execute(ID_EDIT_PASTE);
        EXPECT_TRUE(prompter.messages.empty()) << c.name;
        const std::vector<CDrawObject*> pasted = view->GetSelectedObjects();
        ASSERT_EQ(pasted.size(), 1u) << c.name;
        const CRect bounds = pasted[0]->m_rcPolyBounds;
        EXPECT_NEAR(bounds.Width(), c.size.cx, 2) << c.name;
        EXPECT_NEAR(bounds.Height(), c.size.cy, 2) << c.name;
        EXPECT_EQ(Steps(), steps + 1) << c.name;
    }
}

// Pictures for the bitmap cases.
class ClipboardPictureTest : public ClipboardCommandsTest {
protected:
    // The dialog runner is a global pointer to a member of this fixture. The destructor resets it,
    // or the next test would call into a destroyed object.
    ClipboardPictureTest() { SetSaveImageDlgRunner(&questions); }
    ~ClipboardPictureTest() override { SetSaveImageDlgRunner(nullptr); }

    // A packed 24-bit bitmap of w x h pixels, red left of the middle.
    static std::vector<BYTE> PackedDib(int w, int h)
    {
        CVantreliaDib dib;
        Make24Bit(dib, w, h, [w](int x, int) { return x < w / 2 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
        // The size is asked for first, because the packed bitmap is written into a block the
        // caller provides.
        std::vector<BYTE> block(dib.GetPackedDibSize());
        EXPECT_TRUE(dib.GetPackedDib(block.data(), block.size()));
        return block;
    }

    CScriptedSaveImage questions;
};

TEST_F(ClipboardPictureTest, ABitmapPastesAsAPictureThroughTheDocumentsInsertion)
{
    clipboard.formats[CF_DIB] = PackedDib(48, 24);
    ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
    Settle();
    const std::size_t steps = Steps();
    router.Execute(ID_EDIT_PASTE);
    EXPECT_TRUE(prompter.messages.empty());
    // Without the scripted runner this question would open a real dialog and hold the test up.
    EXPECT_EQ(questions.pictureQuestions, 1) << "a picture without a file asks whether to save it";
    const std::vector<CDrawObject*> page = PageObjects();
    ASSERT_EQ(page.size(), 1u);
    auto* picture = dynamic_cast<CDrawPicture*>(page[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(view->GetSelectedObjects(), page);
    // 96 pixels an inch, 10 mm from the origin.
    EXPECT_NEAR(picture->m_rcPolyBounds.Width(), 12700, 2);
    EXPECT_NEAR(picture->m_rcPolyBounds.Height(), 6350, 2);
    EXPECT_EQ(picture->m_rcPolyBounds.TopLeft(), CPoint(10000, 10000));
    EXPECT_EQ(Steps(), steps + 1);

    // At the context menu's paste point.
    view->m_ptPaste = CPoint(50000, 60000);
    router.Execute(ID_EDIT_PASTE);
    ASSERT_EQ(view->GetSelectedObjects().size(), 1u);
    EXPECT_EQ(view->GetSelectedObjects()[0]->m_rcPolyBounds.TopLeft(), CPoint(50000, 60000));
    EXPECT_EQ(view->m_ptPaste, CPoint(kNoPastePoint, kNoPastePoint));
}

TEST_F(ClipboardPictureTest, ADamagedBitmapGivesTheInvalidFormatMessageAndAddsNothing)
{
    // The header takes 40 bytes and the 8 rows of 24 bytes make 192 more, so 30 bytes end within
    // the header and 60 leave 20 bytes of pixels.
    std::vector<BYTE> block = PackedDib(8, 8);
    const std::vector<std::vector<BYTE>> damaged = {
        std::vector<BYTE>(block.begin(), block.begin() + 30),           // cut inside the header
        std::vector<BYTE>(block.begin(), block.begin() + 60),           // cut inside the pixels
    };
    for (const std::vector<BYTE>& d : damaged) {
        prompter.messages.clear();
        clipboard.formats[CF_DIB] = d;
        router.Execute(ID_EDIT_PASTE);
        EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid clipboard format"});
        EXPECT_TRUE(PageObjects().empty());
    }
}

TEST_F(ClipboardPictureTest, AMetafileCutShortGivesOneMessage)
{
    // The paste says once what it could not paste; the decoder's own
    // message of the short stream would come first and say less.
    std::string wmf = CWmfBuilder().Rectangle(0, 0, 600, 300).Polyline({{0, 0}, {9, 9}, {20, 5}}).Build();
    // Takes bytes from the end, so the decoder runs out of data before the metafile is complete.
    wmf.resize(wmf.size() - 12);
    clipboard.formats[CF_METAFILEPICT] = std::vector<BYTE>(wmf.begin(), wmf.end());
    const std::size_t steps = Steps();
    OnEditPaste(*view, clipboard);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid clipboard format"});
    EXPECT_TRUE(PageObjects().empty());
    EXPECT_EQ(Steps(), steps);

    // A bitmap beside it is pasted without any message.
    prompter.messages.clear();
    // The broken metafile is still on the clipboard; the paste has to go on to the bitmap and keep
    // quiet about the first failure.
    clipboard.formats[CF_DIB] = PackedDib(8, 8);
    OnEditPaste(*view, clipboard);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PageObjects().size(), 1u);
}

TEST_F(ClipboardPictureTest, ACopiedPictureOffersItsBitmapBesideTheObjectAndTheOutline)
{
    clipboard.formats[CF_DIB] = PackedDib(48, 24);
    router.Execute(ID_EDIT_PASTE);
    ASSERT_EQ(view->GetSelectionCount(), 1);
    // Removes the bitmap that was pasted, so the one found below was written by Copy.
    clipboard.formats.clear();
    router.Execute(ID_EDIT_COPY);
    EXPECT_EQ(clipboard.formats.count(g_cfVantreliaObject), 1u);
    // A picture has no outline: an empty metafile would only hide the
    // bitmap from programs that prefer vector pictures.
    EXPECT_EQ(clipboard.formats.count(CF_METAFILEPICT), 0u);
    ASSERT_EQ(clipboard.formats.count(CF_DIB), 1u);
    CVantreliaDib back;
    const std::vector<BYTE>& dib = clipboard.formats[CF_DIB];
    ASSERT_TRUE(back.CreateFromPackedDib(dib.data(), dib.size()));
    EXPECT_EQ(back.GetWidth(), 48);
    EXPECT_EQ(back.GetHeight(), 24);
    // One pixel from each half, so a mirrored picture or swapped colour channels would be noticed.
    EXPECT_EQ(back.GetPixelColor(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(back.GetPixelColor(40, 20), RGB(0, 0, 255));

    // With a second object selected no bitmap is offered.
    CDrawRect* other = Rect(90000, 90000, 95000, 95000);
    // Adds to the selection instead of replacing it, so the picture and the rectangle are copied
    // together.
    view->SelectObject(other, FALSE);
    clipboard.formats.clear();
    router.Execute(ID_EDIT_COPY);
    EXPECT_EQ(clipboard.formats.count(CF_DIB), 0u);
    EXPECT_EQ(clipboard.formats.count(g_cfVantreliaObject), 1u);
}

}  // namespace
