/*
 * Drives the editing commands of a drawing view through a command router and checks what they do
 * to the page, the selection, the undo history and the menu state. The usual path is to put
 * objects on the page, select them, read the step count, ask whether the command is enabled,
 * execute it, and compare bounds, page order and step count. Commands that would open a dialog get
 * a scripted runner, which lives as a local in the test and hands the place back when it goes out
 * of scope. The parameterised tests take their expected positions from tables, so a changed
 * rounding or tie rule shows up in a single row. Steps are counted relative to a value read after
 * the set-up, because building the page may itself have recorded some.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/ImageOutlineRunner.h"
#include "app/document/SymbolPane.h"
#include "app/edit/EditCommands.h"
#include "app/shapes/AlignSpaceDlg.h"
#include "app/shapes/CurveCombineDialog.h"
#include "app/shell/CommandIds.h"
#include "app/view/ViewNodeCommands.h"
#include "app/view/ViewTextCommands.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawPicture.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawText.h"
#include "drawing/OffsetDlg.h"
#include "drawing/PolylineFont.h"
#include "import/VantreliaDib.h"
#include "platform/DeviceCapabilities.h"
#include "tests/PictureTestSupport.h"
#include "tests/TempFolder.h"
#include "tests/TestFonts.h"
#include "tests/app/FakeSymbolPane.h"
#include "tests/app/ShapeCommandFixture.h"

namespace {

// Compared as a whole with the recorded messages, so the line breaks and the space after each of
// them count too.
const std::string kCannotConnect = "Cannot connect.\n The number of selected points does not equal two.\n Select two points.";

// The spacing dialog as a user answers it: the gap typed, then OK or Cancel.
struct ScriptedSpacing : CAlignSpaceDlgRunner {
    // Installs itself and keeps the runner that was there before. The destructor puts that one
    // back, so several scripted runners of one kind would have to be destroyed in the reverse
    // order of their creation, as locals are.
    ScriptedSpacing() : previous(SetAlignSpaceDlgRunner(this)) {}
    ~ScriptedSpacing() override { SetAlignSpaceDlgRunner(previous); }
    // Records what the dialog showed before touching it. A cancel returns before the gap is
    // written. An OK goes through the dialog's own OnOK, so a gap it refuses comes back as
    // IDCANCEL and not as an accepted value.
    int Run(CAlignSpaceDlg& dialog) override
    {
        ++runs;
        seenDialog = dialog.GetDialogId();
        seenStart = dialog.m_nSpacing;
        if (answer != IDOK) return answer;
        dialog.m_nSpacing = gap;
        return dialog.OnOK() ? IDOK : IDCANCEL;
    }
    CAlignSpaceDlgRunner* previous;
    int answer = IDOK;
    int gap = 0;
    int runs = 0;
    int seenDialog = 0;
    // Starts at -1 so that a recorded 0 proves the runner was called and the dialog really opened
    // with 0.
    int seenStart = -1;
};

// The Connect dialog, cancelled.
struct ScriptedConnectDialog : CCurveCombineDialogRunner {
    ScriptedConnectDialog() : previous(SetCurveCombineDialogRunner(this)) {}
    ~ScriptedConnectDialog() override { SetCurveCombineDialogRunner(previous); }
    // Counting is all it does: a test sees whether Connect got as far as asking, and the cancel
    // keeps the answer from joining anything.
    int Run(CCurveCombineDialog&) override
    {
        ++runs;
        return IDCANCEL;
    }
    CCurveCombineDialogRunner* previous;
    int runs = 0;
};

// The Offset dialog, accepted with fixed values. They are written straight into the dialog's
// fields without a call to OnOK, and the distance of 2000 is the 2 mm by which the tested box
// grows on each side.
struct ScriptedOffset : COffsetDlgRunner {
    ScriptedOffset() : previous(SetOffsetDlgRunner(this)) {}
    ~ScriptedOffset() override { SetOffsetDlgRunner(previous); }
    int Run(COffsetDlg& dialog) override
    {
        ++runs;
        dialog.m_nDirection = 1;
        dialog.m_nDistance = 2000;
        return IDOK;
    }
    COffsetDlgRunner* previous;
    int runs = 0;
};

// The image outline dialog, cancelled. It ignores the picture and the settings it is given, since
// the test needs to know just whether the command reached the dialog.
struct ScriptedOutline : CMakeOutlineDlgRunner {
    ScriptedOutline() : previous(SetMakeOutlineDlgRunner(this)) {}
    ~ScriptedOutline() override { SetMakeOutlineDlgRunner(previous); }
    int Run(CDrawPicture&, const CRect&, tagImageOutline&) override
    {
        ++runs;
        return IDCANCEL;
    }
    CMakeOutlineDlgRunner* previous;
    int runs = 0;
};

class EditCommandsTest : public ShapeCommandFixture {
protected:
    // Node, text and edit commands all go to the same target with the same view, so a test can mix
    // them through one router and they act on one selection.
    EditCommandsTest()
    {
        RegisterDrawingClasses();
        AddNodeCommands(target, *view);
        AddTextCommands(target, *view);
        AddEditCommands(target, *view);
    }
    // The outline's bounds, which the tests compare instead of single points. A flip about an
    // object's own centre leaves them equal, so such a test has to look at the points as well.
    CRect Bounds(const CDrawObject* o) const { return o->m_rcPolyBounds; }
    // A picture 5000 units square with an empty path and no pixels yet. Objects added later stand
    // nearer the head of the page list, so the order of these calls decides the z-order a test
    // starts from.
    CDrawPicture* Picture(int x)
    {
        auto* p = new CDrawPicture(CRect(x, 1000, x + 5000, 6000), "");
        Add(p);
        return p;
    }
    // Builds a curve from explicit nodes, where a node given state 1 counts as selected. The
    // pointer is released from its owner and handed to Add, so the caller must not delete it.
    CDrawCurve* Nodes(std::initializer_list<CBezierPoint> paths)
    {
        CDrawCurve* curve = CurveOf(paths).release();
        Add(curve);
        return curve;
    }
    // For comparisons where the order of the selection does not matter. Tests that do care about
    // the order compare GetSelectedObjects directly.
    std::set<CDrawObject*> SelectedSet() const
    {
        const std::vector<CDrawObject*> s = view->GetSelectedObjects();
        return {s.begin(), s.end()};
    }
};

// ---------------------------------------------------------------- Align

struct AlignCase {
    // Also serves as the name of the test case, so two rows must not share a command.
    UINT id;
    // Left/top edges afterwards of the three boxes.
    CPoint a, b, c;
};

class AlignTest : public EditCommandsTest, public ::testing::WithParamInterface<AlignCase> {};

// Each box moves by its own offset, worked out from the bounds of the whole selection. The edges
// are checked after the command and again after a single undo, which shows that one step holds all
// three moves.
TEST_P(AlignTest, ThreeBoxesLineUpWithTheSelectionsBoundsInOneStep)
{
    const AlignCase& k = GetParam();
    // Bounds (5000, 10000, 40000, 50001): the odd sums make the halves of
    // the centre aligns truncate toward zero, also for a negative offset.
    CDrawCurve* a = Box(10000, 10000, 20000, 20000);
    CDrawCurve* b = Box(30001, 40000, 40000, 50001);
    // This box sets the left edge of the selection, as the first sets the top and the second the
    // right and bottom. No box defines all the edges, so aligning to one box instead of the common
    // bounds would fail.
    CDrawCurve* c = Box(5000, 25000, 8000, 30000);
    Select({a, b, c});
    Settle();
    const std::size_t steps = Steps();
    ASSERT_TRUE(Enabled(k.id));
    EXPECT_TRUE(router.Execute(k.id));
    EXPECT_EQ(Bounds(a).TopLeft(), k.a);
    EXPECT_EQ(Bounds(b).TopLeft(), k.b);
    EXPECT_EQ(Bounds(c).TopLeft(), k.c);
    EXPECT_EQ(Bounds(b).Width(), 9999);  // moved, not resized
    EXPECT_EQ(Steps(), steps + 1);
    // One undo has to bring back all three boxes; a step per box would leave two of them moved.
    doc.OnEditUndo();
    EXPECT_EQ(Bounds(a).TopLeft(), CPoint(10000, 10000));
    EXPECT_EQ(Bounds(b).TopLeft(), CPoint(30001, 40000));
    EXPECT_EQ(Bounds(c).TopLeft(), CPoint(5000, 25000));
}

// Each row changes one axis and repeats the starting value of the other. For the right align the
// first box moves by 40000 - 20000 = 20000, so its left edge goes from 10000 to 30000. The
// function at the end turns the command number into the case name, which the test framework
// requires to be unique.
INSTANTIATE_TEST_SUITE_P(
    SixAligns, AlignTest,
    ::testing::Values(AlignCase{ID_ALIGN_LEFT, {5000, 10000}, {5000, 40000}, {5000, 25000}},
                      // (45000 - 70001) / 2 = -12500: toward zero, not -12501.
                      AlignCase{ID_ALIGN_CENTER_X, {17500, 10000}, {17501, 40000}, {21000, 25000}},
                      AlignCase{ID_ALIGN_RIGHT, {30000, 10000}, {30001, 40000}, {37000, 25000}},
                      AlignCase{ID_ALIGN_TOP, {10000, 10000}, {30001, 10000}, {5000, 10000}},
                      // (60001 - 30000) / 2 = 15000 and (60001 - 90001) / 2 = -15000.
                      AlignCase{ID_ALIGN_CENTER_Y, {10000, 25000}, {30001, 25000}, {5000, 27500}},
                      AlignCase{ID_ALIGN_BOTTOM, {10000, 40001}, {30001, 40000}, {5000, 45001}}),
    [](const ::testing::TestParamInfo<AlignCase>& c) { return std::to_string(c.param.id); });

// Selecting one member brings in the other member and the frame, which makes four objects with the
// single box. The group spans x 30000 to 50000 and the selection starts at 10000, so the offset is
// -20000 for all of the group. Aligning members by themselves would put the second at 10000
// instead of 25000.
TEST_F(EditCommandsTest, AlignLeftMovesAGroupByItsFrameOnly)
{
    CDrawCurve* m1 = Box(30000, 0, 40000, 10000);
    CDrawCurve* m2 = Box(45000, 20000, 50000, 30000);
    CDrawGroup* frame = Group({m1, m2});
    CDrawCurve* single = Box(10000, 40000, 20000, 50000);
    Select({m2, single});
    ASSERT_EQ(view->GetSelectionCount(), 4);
    ASSERT_TRUE(Enabled(ID_ALIGN_LEFT));
    EXPECT_TRUE(router.Execute(ID_ALIGN_LEFT));
    // The group moved as a whole by 20 mm, each member once.
    EXPECT_EQ(Bounds(m1).TopLeft(), CPoint(10000, 0));
    EXPECT_EQ(Bounds(m2).TopLeft(), CPoint(25000, 20000));
    EXPECT_EQ(Bounds(frame).left, 10000);
    EXPECT_EQ(Bounds(single).TopLeft(), CPoint(10000, 40000));
}

// What counts is the number of independent units, not of selected objects. A whole group is three
// selected objects but one unit, so it cannot be aligned; together with a loose box it makes two.
TEST_F(EditCommandsTest, AlignAndSpacingWantTwoUngroupedObjectsOrFrames)
{
    CDrawCurve* m1 = Box(30000, 0, 40000, 10000);
    CDrawCurve* m2 = Box(45000, 20000, 50000, 30000);
    Group({m1, m2});
    CDrawCurve* single = Box(10000, 40000, 20000, 50000);
    EXPECT_FALSE(Enabled(ID_ALIGN_LEFT));
    Select({single});
    EXPECT_FALSE(Enabled(ID_ALIGN_LEFT));
    EXPECT_FALSE(Enabled(ID_SPACE_HORIZONTAL));
    // A group alone is one frame and its members.
    Select({m2});
    EXPECT_FALSE(Enabled(ID_ALIGN_TOP));
    Select({m2, single});
    EXPECT_TRUE(Enabled(ID_ALIGN_TOP));
    EXPECT_TRUE(Enabled(ID_SPACE_VERTICAL));
}

// ---------------------------------------------------------------- Spacing

struct SpacingCase {
    // Used twice: in the failure messages and, with its punctuation replaced, as the name of the
    // test case.
    const char* name;
    BOOL vertical;
    // Sets the device flag for an origin at the lower side, which reverses the direction in which
    // vertical spacing proceeds.
    BOOL originLower;
    // Distance between neighbouring edges in drawing units, where 1000 is 1 mm.
    int gap;
    std::vector<int> selectionOrder;  // indexes into the three boxes
    // Indexed by box, not by place in the selection, so the rows stay comparable when the
    // selection order changes.
    std::vector<CRect> after;
};

class SpacingTest : public EditCommandsTest, public ::testing::WithParamInterface<SpacingCase> {};

// The box that comes first by centre stays where it is, and the following ones are placed edge to
// edge after it with the gap between. Just one axis changes. The dialog must be asked once, in its
// horizontal or vertical form.
TEST_P(SpacingTest, NeighboursFollowTheFirstByTheirCentres)
{
    const SpacingCase& k = GetParam();
    ScriptedSpacing dialog;
    dialog.gap = k.gap;
    // Added with an OR so that the other device flags of the view stay as they are.
    if (k.originLower) view->m_nDeviceFlags |= DEVCAP_ORIGIN_LOWER;
    // Centres x: 5000, 5000, 51000; y: 5000, 22000, 45000.
    std::vector<CDrawObject*> boxes = {Box(0, 0, 10000, 10000), Box(2000, 20000, 8000, 24000),
                                       Box(50000, 40000, 52000, 50000)};
    // The boxes are created in a fixed order and selected in the order of the row, which separates
    // the effect of the selection order from that of the page order.
    std::vector<CDrawObject*> order;
    for (int i : k.selectionOrder) order.push_back(boxes[i]);
    Select(order);
    Settle();
    const std::size_t steps = Steps();
    const UINT id = k.vertical ? ID_SPACE_VERTICAL : ID_SPACE_HORIZONTAL;
    ASSERT_TRUE(Enabled(id));
    EXPECT_TRUE(router.Execute(id));
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_EQ(dialog.seenDialog, k.vertical ? CAlignVSpaceDlg::IDD : CAlignHSpaceDlg::IDD);
    EXPECT_EQ(dialog.seenStart, 0);
    for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(Bounds(boxes[i]), k.after[i]) << k.name << " box " << i;
    EXPECT_EQ(Steps(), steps + 1);
}

// In the 1 mm horizontal case the second box is selected before the first and their centres tie at
// 5000, so it stays at 2000 to 8000. The first box then starts at 8000 + 1000 = 9000 and ends at
// 19000, and the third starts at 20000. With the lower origin the third box stays at 40000, the
// second ends at 39000 and starts at 35000, and the first ends at 34000.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpacingTest,
    ::testing::Values(
        // Gap 0 lines them up edge to edge from the left-most centre; with
        // equal centres the earlier-selected box comes first.
        SpacingCase{"horizontal",
                    FALSE,
                    FALSE,
                    0,
                    {0, 1, 2},
                    {CRect(0, 0, 10000, 10000), CRect(10000, 20000, 16000, 24000), CRect(16000, 40000, 18000, 50000)}},
        SpacingCase{"horizontal, second box picked first",
                    FALSE,
                    FALSE,
                    0,
                    {1, 0, 2},
                    {CRect(8000, 0, 18000, 10000), CRect(2000, 20000, 8000, 24000), CRect(18000, 40000, 20000, 50000)}},
        SpacingCase{"horizontal gap 1 mm",
                    FALSE,
                    FALSE,
                    1000,
                    {2, 1, 0},
                    {CRect(9000, 0, 19000, 10000), CRect(2000, 20000, 8000, 24000), CRect(20000, 40000, 22000, 50000)}},
        SpacingCase{"vertical",
                    TRUE,
                    FALSE,
                    1000,
                    {2, 0, 1},
                    {CRect(0, 0, 10000, 10000), CRect(2000, 11000, 8000, 15000), CRect(50000, 16000, 52000, 26000)}},
        // From the largest centre y towards smaller y.
        SpacingCase{"vertical, origin at the lower side",
                    TRUE,
                    TRUE,
                    1000,
                    {0, 1, 2},
                    {CRect(0, 24000, 10000, 34000), CRect(2000, 35000, 8000, 39000), CRect(50000, 40000, 52000, 50000)}}),
    [](const ::testing::TestParamInfo<SpacingCase>& c) {
        // Test names may hold letters, digits and underscores, so spaces and commas are replaced.
        // The cast is needed because isalnum is undefined for negative char values. Two names that
        // differ just in punctuation would collide.
        std::string name = c.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The tie rule is the reverse of the one with the normal origin, where the earlier-selected box
// comes first. Both centres lie at y 5000. With a gap of 0 the first box ends at the other's upper
// value of 2000 and, being 10000 high, begins at -8000.
TEST_F(EditCommandsTest, SpacingWithEqualCentresAndTheLowerOriginTakesTheLaterSelectedFirst)
{
    ScriptedSpacing dialog;
    view->m_nDeviceFlags |= DEVCAP_ORIGIN_LOWER;
    CDrawCurve* a = Box(0, 0, 10000, 10000);
    CDrawCurve* b = Box(20000, 2000, 30000, 8000);  // the same centre y
    Select({a, b});
    EXPECT_TRUE(router.Execute(ID_SPACE_VERTICAL));
    // b first (it stays), a stacked below it towards smaller y.
    EXPECT_EQ(Bounds(b), CRect(20000, 2000, 30000, 8000));
    EXPECT_EQ(Bounds(a), CRect(0, -8000, 10000, 2000));
}

// Execute still returns true, because a cancelled dialog means the command was handled. The step
// count must stay equal, so a cancel may not leave an empty undo step behind.
TEST_F(EditCommandsTest, SpacingCancelledChangesNothing)
{
    ScriptedSpacing dialog;
    dialog.answer = IDCANCEL;
    CDrawCurve* a = Box(0, 0, 10000, 10000);
    CDrawCurve* b = Box(30000, 0, 40000, 10000);
    Select({a, b});
    Settle();
    const std::size_t steps = Steps();
    EXPECT_TRUE(router.Execute(ID_SPACE_HORIZONTAL));
    EXPECT_EQ(Bounds(b), CRect(30000, 0, 40000, 10000));
    EXPECT_EQ(Steps(), steps);
}

// ---------------------------------------------------------------- Mirror

TEST_F(EditCommandsTest, MirrorOfOneObjectFlipsItAboutItsOwnCentre)
{
    // A slanted line is used because its flip is visible in the points: the bounds stay the same,
    // but the start moves from x 10000 to 10000 + 20000 - 10000 = 20000 while y is kept.
    CDrawCurve* line = Line(10000, 10000, 20000, 15000);
    Select({line});
    Settle();
    const std::size_t steps = Steps();
    // The menu mark follows the mirrored state of the single selected object, so it is read before
    // and after the command.
    EXPECT_EQ(Checked(ID_OBJECT_MIRROR), 0);
    EXPECT_TRUE(router.Execute(ID_OBJECT_MIRROR));
    EXPECT_EQ(Bounds(line), CRect(10000, 10000, 20000, 15000));
    ASSERT_NE(line->m_pPolylines, nullptr);
    const CPoint start = line->m_pPolylines->GetAt(0)->GetAt(0);
    EXPECT_EQ(start, CPoint(20000, 10000));
    EXPECT_EQ(Checked(ID_OBJECT_MIRROR), 1);
    EXPECT_EQ(Steps(), steps + 1);
    // The line is undone in place: the same pointer is still good and its mirrored flag is clear
    // again.
    doc.OnEditUndo();
    EXPECT_FALSE(line->m_bMirrored);
}

// The two boxes span x 0 to 34000, so an edge at x goes to 34000 - x. The first box, 0 to 10000,
// lands at 24000 to 34000, and the second, 30000 to 34000, at 0 to 4000. They change sides and
// keep their y values.
TEST_F(EditCommandsTest, MirrorOfTwoObjectsFlipsBothAboutTheirCommonCentre)
{
    CDrawCurve* a = Box(0, 0, 10000, 10000);
    CDrawCurve* b = Box(30000, 5000, 34000, 20000);
    Select({a, b});
    EXPECT_TRUE(router.Execute(ID_OBJECT_MIRROR));
    // Common centre x = 17000.
    EXPECT_EQ(Bounds(a), CRect(24000, 0, 34000, 10000));
    EXPECT_EQ(Bounds(b), CRect(0, 5000, 4000, 20000));
    // Two objects: no mark, even though both are mirrored now.
    EXPECT_TRUE(a->m_bMirrored);
    EXPECT_EQ(Checked(ID_OBJECT_MIRROR), 0);
}

// A loose curve is accepted. A group is refused although its members are curves, and a picture
// refuses the whole selection even when a curve is in it.
TEST_F(EditCommandsTest, MirrorIsForShapesOnly)
{
    CDrawCurve* m1 = Box(0, 0, 1000, 1000);
    CDrawCurve* m2 = Box(2000, 0, 3000, 1000);
    Group({m1, m2});
    CDrawCurve* box = Box(5000, 0, 6000, 1000);
    CDrawPicture* picture = Picture(10000);
    struct Case {
        std::vector<CDrawObject*> selection;
        bool enabled;
    } cases[] = {{{}, false}, {{box}, true}, {{m2}, false}, {{picture}, false}, {{box, picture}, false}};
    for (const Case& k : cases) {
        Select(k.selection);
        EXPECT_EQ(Enabled(ID_OBJECT_MIRROR), k.enabled) << k.selection.size();
    }
}

// ---------------------------------------------------------------- Select All

TEST_F(EditCommandsTest, SelectAllSkipsHiddenObjectsAndTakesGroupsWhole)
{
    // The page is still empty here, so there is nothing to select.
    EXPECT_FALSE(Enabled(ID_EDIT_SELECT_ALL));
    CDrawCurve* shown = Box(0, 0, 1000, 1000);
    CDrawCurve* hidden = Box(2000, 0, 3000, 1000);
    // This flag is what makes an object hidden for Select All.
    hidden->m_bOutputEnabled = 0;
    CDrawCurve* m1 = Box(4000, 0, 5000, 1000);
    CDrawCurve* m2 = Box(6000, 0, 7000, 1000);
    CDrawGroup* frame = Group({m1, m2});
    // A curve in node editing comes back to plain selection.
    CDrawCurve* edited = Nodes({Path({WithState(Node(0, 5000), 1), Node(5000, 5000)}, false)});
    // The curve starts in node editing with one node selected. The command has to leave that mode
    // and also clear the state of the node, otherwise a later node command could act on a leftover
    // selection.
    edited->SetSelectionMode(0, kCurveEditNodes);
    ASSERT_TRUE(Enabled(ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(router.Execute(ID_EDIT_SELECT_ALL));
    // Compared as a set, since the order in which a group's members and frame are selected is not
    // the subject here. The group comes in complete, frame included.
    EXPECT_EQ(SelectedSet(), (std::set<CDrawObject*>{shown, m1, m2, frame, edited}));
    EXPECT_FALSE(hidden->IsSelected());
    EXPECT_EQ(edited->GetEditMode(), 0);
    EXPECT_EQ(edited->m_outline.GetAt(0)->GetAt(0).state, 0);
    EXPECT_EQ(GetCurrentToolKind(), kToolSelect);
}

// With no groups on the page the exact order is checked: it runs from the oldest object to the
// newest, the reverse of the page list, whose head is the newest. It also checks the selection
// mode, 3 for an object among several and 1 for an object alone.
TEST_F(EditCommandsTest, SelectAllOfLooseObjectsSelectsThemBackMostFirstWithTheHandlesOfSeveral)
{
    CDrawCurve* back = Box(0, 0, 1000, 1000);
    CDrawCurve* hidden = Box(2000, 0, 3000, 1000);
    hidden->m_bOutputEnabled = 0;
    CDrawCurve* edited = Nodes({Path({WithState(Node(0, 5000), 1), Node(5000, 5000)}, false)});
    edited->SetSelectionMode(0, kCurveEditNodes);
    CDrawCurve* front = Box(8000, 0, 9000, 1000);
    EXPECT_TRUE(router.Execute(ID_EDIT_SELECT_ALL));
    EXPECT_EQ(view->GetSelectedObjects(), (std::vector<CDrawObject*>{back, edited, front}));
    for (CDrawObject* o : view->GetSelectedObjects()) {
        EXPECT_EQ(o->m_nSelectionMode, 3);
        EXPECT_TRUE(o->IsSelected());
    }
    EXPECT_FALSE(hidden->IsSelected());
    EXPECT_EQ(edited->GetEditMode(), 0);
    EXPECT_EQ(edited->m_outline.GetAt(0)->GetAt(0).state, 0);

    // A page of one object: its single handles.
    for (CDrawCurve* other : {back, edited, hidden}) doc.RemoveObject(other);
    // The hidden box has been removed too, so the front box is the last object on the page, not
    // just the last visible one.
    EXPECT_TRUE(router.Execute(ID_EDIT_SELECT_ALL));
    EXPECT_EQ(view->GetSelectedObjects(), (std::vector<CDrawObject*>{front}));
    EXPECT_EQ(front->m_nSelectionMode, 1);
}

// Hiding one member must keep the rest of its group out as well, because a member selected without
// its group could be moved out of its frame.
TEST_F(EditCommandsTest, SelectAllNeverTakesAMemberWithoutItsGroup)
{
    CDrawCurve* m1 = Box(4000, 0, 5000, 1000);
    CDrawCurve* m2 = Box(6000, 0, 7000, 1000);
    Group({m1, m2});
    // The member that completes the group is hidden: nothing of the group
    // is taken.
    const CDrawCurve* last = m1->m_nGroupPosition == 3 ? m1 : m2;
    const_cast<CDrawCurve*>(last)->m_bOutputEnabled = 0;
    CDrawCurve* box = Box(0, 0, 1000, 1000);
    EXPECT_TRUE(router.Execute(ID_EDIT_SELECT_ALL));
    // The loop accepts the loose box and anything that is outside a group; an object with a
    // positive group number fails the test.
    for (CDrawObject* o : view->GetSelectedObjects())
        EXPECT_TRUE(o == box || o->GetGroupId() <= 0) << "a lone member";
}

// ---------------------------------------------------------------- Connect

TEST_F(EditCommandsTest, ConnectRefusesEveryOtherChoiceOfPointsWithMessage300)
{
    // Stays installed for all the cases, so the check at the end proves that none of the refusals
    // opened the dialog.
    ScriptedConnectDialog dialog;
    // Each case builds its page and selection afresh.
    const auto reset = [&] {
        // The selection is dropped before the objects are removed, so the view is not left
        // pointing at objects that are off the page. The messages are cleared so that each case
        // sees its own refusal alone.
        view->DeselectObject(nullptr, FALSE);
        for (CDrawObject* o : PageObjects()) doc.RemoveObject(o);
        prompter.messages.clear();
    };
    // Where Connect is greyed the command does nothing; the refusal is then
    // that of Connect itself, should it be reached all the same.
    struct Case {
        const char* name;
        // A function rather than a ready selection, because the page is emptied before each case
        // and the curves must be created after that.
        std::function<void()> build;
        bool greyed = false;
    } cases[] = {
        {"nothing selected", [] {}, true},
        {"three ends",
         [&] {
             // Both ends of this curve and one end of the next are selected, which makes three
             // points where two are needed.
             CDrawCurve* a = Nodes({Path({WithState(Node(0, 0), 1), WithState(Node(5000, 0), 1)}, false)});
             CDrawCurve* b = Nodes({Path({WithState(Node(0, 5000), 1), Node(5000, 5000)}, false)});
             Select({a, b});
         }},
        {"one end and a middle node",
         [&] {
             // Two nodes are selected, so the plain count would be right, but the node at 5000
             // lies between two others and is not an end of the path.
             CDrawCurve* a = Nodes({Path({WithState(Node(0, 0), 1), WithState(Node(5000, 0), 1), Node(9000, 0)}, false)});
             Select({a});
         }},
        {"nodes of a closed path only",
         [&] {
             // The path is closed, so neither of the two selected nodes is an end.
             CDrawCurve* a = Nodes({Path({WithState(Node(0, 0), 1), WithState(Node(5000, 0), 1), Node(5000, 5000)}, true)});
             Select({a});
         }},
        {"one end alone",
         [&] {
             CDrawCurve* a = Nodes({Path({WithState(Node(0, 0), 1), Node(5000, 0)}, false)});
             Select({a});
         },
         true},
        {"a text among the curves",
         [&] {
             CDrawCurve* a = Nodes({Path({WithState(Node(0, 0), 1), Node(5000, 0)}, false)});
             CDrawCurve* b = Nodes({Path({WithState(Node(0, 5000), 1), Node(5000, 5000)}, false)});
             // The two curves alone would offer a valid pair of ends. The text is what makes the
             // selection unfit, and it greys the command instead of leading to the message.
             auto* text = new CDrawText(new CDrawCurve(Path({Node(0, 9000), Node(9000, 9000)}, false), nullptr), 0,
                                        CRect(0, 8000, 9000, 9000), nullptr, 0);
             Add(text);
             Select({a, b, text});
         },
         true},
    };
    for (const Case& k : cases) {
        reset();
        k.build();
        const std::vector<CDrawObject*> page = PageObjects();
        Settle();
        const std::size_t steps = Steps();
        EXPECT_EQ(Enabled(ID_CONNECT), !k.greyed) << k.name;
        if (k.greyed) {
            // A greyed command is not executed and gives no message. Connect is then called
            // directly, past the enabled check, to show that it refuses on its own.
            EXPECT_FALSE(router.Execute(ID_CONNECT)) << k.name;
            EXPECT_TRUE(Messages().empty()) << k.name;
            OnConnect(*view);
        } else {
            // Returns true although nothing was connected: the command was handled, and its
            // outcome was the message.
            EXPECT_TRUE(router.Execute(ID_CONNECT)) << k.name;
        }
        EXPECT_EQ(Messages(), std::vector<std::string>{kCannotConnect}) << k.name;
        EXPECT_EQ(PageObjects(), page) << k.name;
        EXPECT_EQ(Steps(), steps) << k.name;
        // The pair (-1, -1) stands for no recorded point, so a refusal must not leave a position
        // there.
        EXPECT_EQ(view->m_connectPoints[0], CPoint(-1, -1)) << k.name;
    }
    EXPECT_EQ(dialog.runs, 0);
}

// The ends are 5 units apart in x, 10000 and 10005, close enough to be joined without asking. The
// curve is closed in place: it remains the one object on the page and the change is one step.
TEST_F(EditCommandsTest, ConnectOfBothEndsOfOneCurveOnOnePixelClosesIt)
{
    ScriptedConnectDialog dialog;
    CDrawCurve* curve = Nodes({Path({WithState(Node(10000, 10000), 1), Node(20000, 10000), Node(15000, 20000),
                                     WithState(Node(10005, 10000), 1)},
                                    false)});
    Select({curve});
    Settle();
    const std::size_t steps = Steps();
    ASSERT_TRUE(Enabled(ID_CONNECT));
    EXPECT_TRUE(router.Execute(ID_CONNECT));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dialog.runs, 0);
    EXPECT_EQ(view->m_connectPoints[0], CPoint(10000, 10000));
    EXPECT_EQ(view->m_connectPoints[1], CPoint(10005, 10000));
    ASSERT_EQ(PageObjects(), std::vector<CDrawObject*>{curve});
    EXPECT_TRUE(curve->m_outline.GetAt(0)->IsClosedPath());
    EXPECT_EQ(Steps(), steps + 1);
}

// The ends are 20000 units apart, so the dialog is asked once. Both points are present although
// the dialog was cancelled, which means they are recorded before it opens, the first curve's end
// in the first place.
TEST_F(EditCommandsTest, ConnectOfEndsApartAsksTheConnectDialog)
{
    ScriptedConnectDialog dialog;
    CDrawCurve* a = Nodes({Path({Node(0, 0), WithState(Node(10000, 0), 1)}, false)});
    CDrawCurve* b = Nodes({Path({WithState(Node(30000, 0), 1), Node(40000, 0)}, false)});
    Select({a, b});
    EXPECT_TRUE(router.Execute(ID_CONNECT));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_EQ(view->m_connectPoints[0], CPoint(10000, 0));
    EXPECT_EQ(view->m_connectPoints[1], CPoint(30000, 0));
}

// ---------------------------------------------------------------- z-order, Add Symbol

TEST_F(EditCommandsTest, MoveToFrontAndBackFollowThePicturesAroundTheSelection)
{
    // Page list head to tail: box, p3, p2, p1 (the tail picture is on top
    // of the pictures).
    CDrawPicture* p1 = Picture(0);
    CDrawPicture* p2 = Picture(10000);
    CDrawPicture* p3 = Picture(20000);
    CDrawCurve* box = Box(0, 20000, 1000, 21000);
    // Only selected pictures count. The box alone enables neither command although three pictures
    // follow it in the list. The middle picture has one on either side and enables both, while the
    // outer ones enable just the direction that still has a picture.
    struct Case {
        std::vector<CDrawObject*> selection;
        bool front, back;
    } cases[] = {
        {{}, false, false},     {{box}, false, false},      {{p1}, false, true},
        {{p3}, true, false},    {{p2}, true, true},         {{box, p1}, false, true},
    };
    for (const Case& k : cases) {
        Select(k.selection);
        EXPECT_EQ(Enabled(ID_OBJECT_FRONT), k.front) << k.selection.size();
        EXPECT_EQ(Enabled(ID_OBJECT_BACK), k.back) << k.selection.size();
    }

    Select({p3});
    Settle();
    const std::size_t steps = Steps();
    EXPECT_TRUE(router.Execute(ID_OBJECT_FRONT));
    // To the front means to the tail of the list, past the other two pictures; the box and the
    // rest keep their order.
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{box, p2, p1, p3}));
    EXPECT_FALSE(Enabled(ID_OBJECT_FRONT));
    EXPECT_TRUE(Enabled(ID_OBJECT_BACK));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(router.Execute(ID_OBJECT_BACK));
    // To the back means to the very head of the list, ahead of the box as well and not just of the
    // other pictures.
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{p3, box, p2, p1}));
    // Takes back the second move alone, which shows that the two commands are separate steps.
    doc.OnEditUndo();
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{box, p2, p1, p3}));
}

TEST_F(EditCommandsTest, AddSymbolWantsASymbolPaneAndNoPicture)
{
    CDrawCurve* box = Box(0, 0, 1000, 1000);
    CDrawPicture* picture = Picture(5000);
    Select({box});
    EXPECT_FALSE(Enabled(ID_ADD_SYMBOL));  // no pane in this window

    FakeSymbolPane pane;
    CTempFolder folder{"edit-add-symbol"};
    pane.path = folder.Path("New Symbol.vnl");
    // The document keeps a plain pointer to a local pane, so it has to be cleared before the test
    // ends. An ASSERT between here and the clearing would return early on failure and leave the
    // pointer dangling; the checks in between are EXPECTs.
    doc.m_pSymbolPane = &pane;
    struct Case {
        std::vector<CDrawObject*> selection;
        bool enabled;
    } cases[] = {{{}, false}, {{box}, true}, {{picture}, false}, {{box, picture}, false}};
    for (const Case& k : cases) {
        Select(k.selection);
        EXPECT_EQ(Enabled(ID_ADD_SYMBOL), k.enabled) << k.selection.size();
    }
    Select({box});
    Settle();
    const std::size_t steps = Steps();
    EXPECT_TRUE(router.Execute(ID_ADD_SYMBOL));
    // The pane is told of the new file once, with the same path it supplied, and the file must
    // really exist on disk.
    EXPECT_EQ(pane.added, std::vector<std::string>{pane.path});
    EXPECT_TRUE(std::filesystem::exists(pane.path));
    EXPECT_EQ(Steps(), steps);  // the document is not changed
    doc.m_pSymbolPane = nullptr;
}

// ---------------------------------------------------------------- Group, Ungroup, Integrate

TEST_F(EditCommandsTest, GroupAndUngroupAreOneStepEach)
{
    CDrawCurve* a = Box(0, 0, 1000, 1000);
    CDrawCurve* b = Box(2000, 0, 3000, 1000);
    // One object is too few to group, and it belongs to no group that could be dissolved.
    Select({a});
    EXPECT_FALSE(Enabled(ID_OBJECT_GROUP));
    EXPECT_FALSE(Enabled(ID_OBJECT_UNGROUP));
    Select({a, b});
    Settle();
    const std::size_t steps = Steps();
    ASSERT_TRUE(Enabled(ID_OBJECT_GROUP));
    EXPECT_TRUE(router.Execute(ID_OBJECT_GROUP));
    ASSERT_GT(a->GetGroupId(), 0);
    EXPECT_EQ(a->GetGroupId(), b->GetGroupId());
    // The frame is an object on the page of its own: two boxes and the frame make three, and all
    // three are selected.
    EXPECT_EQ(PageObjects().size(), 3u);
    EXPECT_EQ(view->GetSelectionCount(), 3);
    EXPECT_EQ(Steps(), steps + 1);
    // A group that is already whole cannot be grouped again, so the two commands swap their
    // enabled state.
    EXPECT_FALSE(Enabled(ID_OBJECT_GROUP));
    ASSERT_TRUE(Enabled(ID_OBJECT_UNGROUP));

    EXPECT_TRUE(router.Execute(ID_OBJECT_UNGROUP));
    EXPECT_EQ(a->GetGroupId(), 0);
    EXPECT_EQ(b->GetGroupId(), 0);
    // The frame is gone and the boxes are back in their former order, newest at the head.
    // Ungrouping also clears the selection, unlike grouping.
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{b, a}));
    EXPECT_EQ(view->GetSelectionCount(), 0);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(Steps(), steps + 2);

    // Undoes the ungrouping alone, so the group and its frame return and the page holds three
    // objects again.
    doc.OnEditUndo();
    EXPECT_GT(a->GetGroupId(), 0);
    EXPECT_EQ(PageObjects().size(), 3u);
}

// The two boxes are replaced by one curve with two paths, which takes the head of the list ahead
// of the picture and becomes the selection. Undo must bring back the very same objects in the same
// order, as the pointers are compared.
TEST_F(EditCommandsTest, IntegratePolylinesMakesOneSelectedCurveInFront)
{
    CDrawCurve* a = Box(0, 0, 1000, 1000);
    Select({a});
    EXPECT_FALSE(Enabled(ID_INTEGRATE_POLYLINES));
    CDrawCurve* b = Box(2000, 0, 3000, 1000);
    CDrawPicture* picture = Picture(5000);
    // Strict: an object that does not take it refuses, unless two that do
    // came before it.
    Select({picture, a, b});
    EXPECT_FALSE(Enabled(ID_INTEGRATE_POLYLINES));
    Select({a, b});
    Settle();
    const std::size_t steps = Steps();
    ASSERT_TRUE(Enabled(ID_INTEGRATE_POLYLINES));
    EXPECT_TRUE(router.Execute(ID_INTEGRATE_POLYLINES));
    const std::vector<CDrawObject*> page = PageObjects();
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page.back(), picture);
    EXPECT_EQ(page.front()->m_outline.GetSize(), 2);
    EXPECT_EQ(view->GetSelectedObjects(), std::vector<CDrawObject*>{page.front()});
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{picture, b, a}));
}

// Converting replaces the rectangle by a new curve object, so the frame's member list has to be
// updated too. A frame still holding the old pointer would move an object that is no longer on the
// page.
TEST_F(EditCommandsTest, ConvertToPolylineGivesTheFramesTheirNewMembers)
{
    auto* rect = new CDrawRect(CRect(0, 0, 10000, 10000), 0);
    rect->Update(0);
    Add(rect);
    CDrawCurve* box = Box(20000, 0, 30000, 10000);
    CDrawGroup* frame = Group({rect, box});
    CDrawCurve* single = Box(50000, 20000, 60000, 30000);
    Select({box, single});
    ASSERT_EQ(view->GetSelectionCount(), 4);
    Settle();
    const std::size_t steps = Steps();
    ASSERT_TRUE(Enabled(ID_CONVERT_POLYLINE));
    EXPECT_TRUE(router.Execute(ID_CONVERT_POLYLINE));
    EXPECT_EQ(Steps(), steps + 1);
    const std::vector<CDrawObject*> page = PageObjects();
    // The old pointer is compared but not dereferenced, since the rectangle is off the page by
    // now.
    EXPECT_TRUE(std::find(page.begin(), page.end(), rect) == page.end());
    // The frame holds the rectangle's curve now, and moves it.
    ASSERT_NE(frame->m_pMembers, nullptr);
    std::vector<CDrawObject*> members;
    for (POSITION pos = frame->m_pMembers->GetHeadPosition(); pos != nullptr;)
        members.push_back(frame->m_pMembers->GetNextObject(pos));
    ASSERT_EQ(members.size(), 2u);
    for (CDrawObject* m : members) {
        EXPECT_TRUE(IsDrawCurve(m));
        EXPECT_TRUE(std::find(page.begin(), page.end(), m) != page.end());
    }
    // Selected again through the pointers taken from the frame. The align then moves the group by
    // 30000 - 10000 = 20000, and both members reach 30000 just when the frame really moves the
    // objects on the page.
    Select({members[0], members[1], single});
    ASSERT_EQ(view->GetSelectionCount(), 4);
    ASSERT_TRUE(Enabled(ID_ALIGN_BOTTOM));
    EXPECT_TRUE(router.Execute(ID_ALIGN_BOTTOM));
    for (CDrawObject* m : members) EXPECT_EQ(Bounds(m).bottom, 30000);
    EXPECT_EQ(Bounds(single).bottom, 30000);
}

// ---------------------------------------------------------------- single-object commands

TEST_F(EditCommandsTest, OffsetAndImageOutlineWaitForTheirDialogs)
{
    CDrawCurve* box = Box(10000, 10000, 20000, 20000);
    CDrawPicture* picture = Picture(30000);
    Select({box});
    EXPECT_FALSE(Enabled(ID_OBJECT_OFFSET));
    Select({picture});
    EXPECT_FALSE(Enabled(ID_IMAGE_OUTLINE));

    // Both commands are greyed while no runner is installed, as the checks above show, so these
    // two must be created after those checks and before the table.
    ScriptedOffset offset;
    ScriptedOutline outline;
    struct Case {
        std::vector<CDrawObject*> selection;
        bool offset, outline;
    } cases[] = {{{}, false, false}, {{box}, true, false}, {{picture}, false, true}, {{box, picture}, false, false}};
    // Each command wants exactly one object of its own kind. The box with the picture enables
    // neither, although each of them alone would enable one.
    for (const Case& k : cases) {
        Select(k.selection);
        EXPECT_EQ(Enabled(ID_OBJECT_OFFSET), k.offset) << k.selection.size();
        EXPECT_EQ(Enabled(ID_IMAGE_OUTLINE), k.outline) << k.selection.size();
    }

    Select({box});
    Settle();
    const std::size_t before = Steps();
    EXPECT_TRUE(router.Execute(ID_OBJECT_OFFSET));
    EXPECT_EQ(offset.runs, 1);
    const std::vector<CDrawObject*> page = PageObjects();
    // The box, the picture and the new outline: the original box is kept.
    ASSERT_EQ(page.size(), 3u);
    // 2 mm outside the box, selected in its place, as one step.
    EXPECT_EQ(Bounds(page.front()), CRect(8000, 8000, 22000, 22000));
    EXPECT_EQ(view->GetSelectedObjects(), std::vector<CDrawObject*>{page.front()});
    EXPECT_EQ(Steps(), before + 1);

    // A picture without pixels is never traced; one with pixels goes to
    // the dialog (cancelled here: nothing made).
    Select({picture});
    // The command counts as handled although it stops before the dialog, because there is nothing
    // to trace.
    EXPECT_TRUE(router.Execute(ID_IMAGE_OUTLINE));
    EXPECT_EQ(outline.runs, 0);
    UsePictureImages();
    CVantreliaDib dib;
    // A 4 by 4 image whose left two columns are black and the rest white.
    Make24Bit(dib, 4, 4, [](int x, int) { return x < 2 ? RGB(0, 0, 0) : RGB(255, 255, 255); });
    ASSERT_TRUE(picture->SetImage(dib, RGB(255, 255, 255), 50));
    Settle();
    // Read afresh, because the offset and the new image came after the earlier count. The
    // cancelled dialog must add neither an object nor a step.
    const std::size_t steps = Steps();
    EXPECT_TRUE(router.Execute(ID_IMAGE_OUTLINE));
    EXPECT_EQ(outline.runs, 1);
    EXPECT_EQ(PageObjects().size(), 3u);
    EXPECT_EQ(Steps(), steps);
}

// Closing works on one open curve at a time; a second open curve in the selection greys it,
// although each would qualify alone.
TEST_F(EditCommandsTest, SingleObjectRuleOfBreakCloseAnd33109)
{
    CDrawCurve* open = Line(0, 0, 10000, 0);
    CDrawCurve* other = Line(0, 5000, 10000, 5000);
    Select({open});
    EXPECT_TRUE(Enabled(ID_OBJECT_CLOSE));
    EXPECT_FALSE(Enabled(ID_OBJECT_33109));  // no shape takes it
    Select({open, other});
    EXPECT_FALSE(Enabled(ID_OBJECT_CLOSE));
}

// The common corner of all objects, (10000, 20000), is moved to zero, so the second box goes to
// (30000 - 10000, 40000 - 20000) = (20000, 20000) and the distance between the boxes is kept. The
// objects that were moved end up selected.
TEST_F(EditCommandsTest, MoveToOriginWithNothingSelectedMovesEverything)
{
    // Enabled even on an empty page, which is why the command has to cope with having nothing to
    // move, as the end of the test checks.
    EXPECT_TRUE(Enabled(ID_OBJECT_MOVE_TO_ORIGIN));
    CDrawCurve* a = Box(10000, 20000, 15000, 25000);
    CDrawCurve* b = Box(30000, 40000, 35000, 45000);
    Settle();
    const std::size_t steps = Steps();
    EXPECT_TRUE(router.Execute(ID_OBJECT_MOVE_TO_ORIGIN));
    EXPECT_EQ(Bounds(a).TopLeft(), CPoint(0, 0));
    EXPECT_EQ(Bounds(b).TopLeft(), CPoint(20000, 20000));
    EXPECT_EQ(view->GetSelectionCount(), 2);
    EXPECT_EQ(Steps(), steps + 1);

    // An empty page: nothing to do, nothing recorded.
    doc.RemoveObject(a);
    doc.RemoveObject(b);
    view->DeselectObject(nullptr, FALSE);
    Settle();
    const std::size_t empty = Steps();
    EXPECT_TRUE(router.Execute(ID_OBJECT_MOVE_TO_ORIGIN));
    EXPECT_EQ(Steps(), empty);
}

// ---------------------------------------------------------------- text marks

// On the private test fonts, as every text test.
class EditTextMarksTest : public EditCommandsTest {
protected:
    // A failed ASSERT here keeps the test body from running, so the texts are never measured with
    // whatever fonts the system happens to have.
    void SetUp() override { ASSERT_TRUE(HasPrivateFontConfig()) << "the suite runs on the test fonts"; }
    // The font catalogue is shared by the whole process, so it is reset to keep one test's fonts
    // from reaching the next.
    void TearDown() override { CFontCatalog::Get().Reset(); }
};

// Two separate rules are checked side by side. An item is enabled as soon as the selection holds a
// text, but its mark needs agreement from all selected objects, so adding the box removes the mark
// and leaves the item usable.
TEST_F(EditTextMarksTest, RadioMarkOnlyWhenEverySelectedObjectReportsTheStyle)
{
    // Both texts share this font, so they start out with the same style and differ only in their
    // position.
    CBoldTTFont* font = doc.GetFont("DejaVu Sans", kFontTrueType);
    ASSERT_NE(font, nullptr);
    auto* t1 = new CDrawText(nullptr, 0, CRect(10000, 20000, 60000, 30000), font, 0);
    auto* t2 = new CDrawText(nullptr, 0, CRect(10000, 40000, 60000, 50000), font, 0);
    Add(t1);
    Add(t2);
    CDrawCurve* box = Box(0, 0, 1000, 1000);

    Select({});
    EXPECT_FALSE(Enabled(32834));
    Select({t1, t2});
    EXPECT_TRUE(Enabled(32834));
    EXPECT_EQ(Checked(32833), 1);  // both standard
    EXPECT_EQ(Checked(32834), 0);
    // Bold on both: the mark moves to Bold.
    EXPECT_TRUE(router.Execute(32834));
    EXPECT_EQ(Checked(32834), 1);
    EXPECT_EQ(Checked(32833), 0);
    // Line spacing 32846..32852 and character spacing 32854..32860 are told apart.
    EXPECT_TRUE(router.Execute(32852));  // line spacing 150 %
    // The line spacing group shows its new value and not 32849, while the character spacing group
    // keeps its own mark, so a change in one range must not be read as one in the other.
    EXPECT_EQ(Checked(32852), 1);
    EXPECT_EQ(Checked(32849), 0);
    EXPECT_EQ(Checked(32857), 1);  // character spacing still 100 %
    // A rectangle in the selection takes the mark away; the item stays usable.
    Select({t1, t2, box});
    EXPECT_TRUE(Enabled(32834));
    EXPECT_EQ(Checked(32834), 0);
    // Without a text the items are off.
    Select({box});
    EXPECT_FALSE(Enabled(32834));
}

}  // namespace
