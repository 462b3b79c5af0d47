/*
 * Checks that the property controller turns the view's selection into values for the panes, and
 * that edits made through it reach the selected objects as single undo steps. The fixture connects
 * the controller to a document, a view and five panes that record what they are asked. A test adds
 * objects, selects them through Select, which also notifies the controller, calls a setter and
 * then compares the objects and the length of the undo list. What the controller works on depends
 * on the selection: a lone object, the group a selected member belongs to, or a frame spanning
 * several objects.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/DocTestSupport.h"
#include "tests/app/DocViewFixture.h"
#include "app/properties/PropertyController.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawPicture.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawText.h"

namespace {

// A pane that records what the controller asks of it.
class RecordingPane : public IPropertyPane {
public:
    explicit RecordingPane(PropertyPaneRole paneRole) : role(paneRole) {}
    PropertyPaneRole GetRole() const override { return role; }
    void Update() override { ++updates; }
    void SetUnit(BOOL value) override { inch = value; }
    bool IsPaneVisible() const override { return visible; }
    // Nothing here clears either flag again: a later call without activation leaves activated
    // true. A test that shows the panes repeatedly has to reset both itself.
    void ShowPane(bool activate) override
    {
        visible = true;
        if (activate) activated = true;
    }

    PropertyPaneRole role;
    int updates = 0;
    // Neither TRUE nor FALSE, so a pane that was never told the unit can be recognised.
    int inch = -1;
    bool visible = false;
    bool activated = false;
};

class PropertyControllerTest : public DocViewFixture {
protected:
    PropertyControllerTest()
    {
        controller.SetDocument(&doc);
        controller.SetView(view.get());
        // The panes are declared below the controller, but all members exist by the time the
        // constructor's body runs, so their addresses can be handed over here.
        for (RecordingPane* pane : {&size, &position, &lineStyle, &format, &links}) controller.AddPane(pane);
    }

    // The kind is set before Update, so that the shape is worked out for that kind before the page
    // gets it.
    CDrawRect* AddRect(const CRect& rect, int kind = kRectPlain)
    {
        auto* shape = new CDrawRect(rect, 0);
        shape->m_nKind = kind;
        shape->Update(0);
        Add(shape);
        return shape;
    }
    // Three boxes grouped under a frame.
    CDrawGroup* AddGroup(int x)
    {
        auto* list = new CDrawObjectList;
        // The boxes start 2000 apart. Each is on the page before the list is made a group, and the
        // frame is built from the finished list.
        for (int i = 0; i < 3; ++i) list->AddTail(Add(NewBox(x + i * 2000, 1000, 1000, 1000)));
        list->MakeGroup(&doc, FALSE, 0);
        auto* frame = new CDrawGroup(list, &doc);
        doc.m_pCurPage->AddObject(frame, FALSE);
        // Tests select this member rather than the frame, since the controller is expected to find
        // the group from it.
        lastMember = static_cast<CDrawObject*>(list->GetTail());
        return frame;
    }
    // Clears the selection, adds the objects one by one and notifies the controller once at the
    // end. One call is therefore one refresh of the panes, however many objects it selects; an
    // empty list means no selection.
    void Select(std::initializer_list<CDrawObject*> objects)
    {
        view->DeselectObject(nullptr, FALSE);
        for (CDrawObject* object : objects) view->SelectObject(object, FALSE);
        controller.OnSelectionChanged();
    }
    // Tests compare this with a count taken just before the edit, so steps left by the setup do
    // not matter.
    size_t UndoSteps() const { return doc.m_undoList.size(); }

    CPropertyController controller;
    RecordingPane size{PropertyPaneRole::Size};
    RecordingPane position{PropertyPaneRole::Position};
    RecordingPane lineStyle{PropertyPaneRole::LineStyle};
    RecordingPane format{PropertyPaneRole::Format};
    RecordingPane links{PropertyPaneRole::Links};
    // Null until AddGroup runs; a further group replaces it.
    CDrawObject* lastMember = nullptr;
};

}  // namespace

TEST_F(PropertyControllerTest, CurrentObjectFollowsTheSelection)
{
    CDrawRect* a = AddRect(CRect(10000, 10000, 20000, 15000));
    CDrawRect* b = AddRect(CRect(30000, 40000, 35000, 50000));
    CDrawGroup* group = AddGroup(60000);

    Select({});
    EXPECT_EQ(controller.GetCurrentObject(), nullptr);
    Select({a});
    EXPECT_EQ(controller.GetCurrentObject(), a);
    // Selecting one member makes the whole group the current object.
    Select({lastMember});
    EXPECT_EQ(controller.GetCurrentObject(), group);

    Select({a, b});
    CDrawRect* frame = controller.GetSelectionFrame();
    ASSERT_EQ(controller.GetCurrentObject(), frame);
    EXPECT_TRUE(frame->m_bKeepProportions);
    EXPECT_EQ(frame->m_pDocument, &doc);
    CSize spanned;
    frame->GetProperties(&spanned, nullptr, nullptr, nullptr, nullptr);
    // The frame spans both rectangles, from (10000, 10000) to (35000, 50000), which is 25000 x
    // 40000.
    EXPECT_EQ(spanned, CSize(25000, 40000));
    // Every refresh reaches every pane.
    EXPECT_EQ(size.updates, 4);
    EXPECT_EQ(links.updates, 4);
}

TEST_F(PropertyControllerTest, RotationOfAWholeGroupAndOfAMixedSelection)
{
    CDrawGroup* group = AddGroup(0);
    group->m_nRotation = 30;
    CDrawRect* loose = AddRect(CRect(50000, 50000, 60000, 60000));
    loose->m_nRotation = 45;

    Select({lastMember});
    EXPECT_EQ(controller.GetRotation(), 30);
    Select({loose});
    EXPECT_EQ(controller.GetRotation(), 45);
    // Angles of 30 and 45 have no common value, so the rotation reads 0 rather than that of either
    // object.
    Select({lastMember, loose});
    EXPECT_EQ(controller.GetRotation(), 0);
}

TEST_F(PropertyControllerTest, SizeOfTwoObjectsScalesBothInOneStep)
{
    CDrawRect* a = AddRect(CRect(10000, 10000, 20000, 20000));
    CDrawRect* b = AddRect(CRect(30000, 10000, 40000, 20000));
    Select({a, b});
    const size_t before = UndoSteps();
    // The frame goes from 30000 x 10000 to 60000 x 20000. Both factors are 2, so each square of
    // 10000 becomes one of 20000, and the two changes share one undo step.
    controller.SetSize(60000, 20000);
    EXPECT_EQ(UndoSteps(), before + 1);
    CSize sa, sb;
    a->GetProperties(&sa, nullptr, nullptr, nullptr, nullptr);
    b->GetProperties(&sb, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(sa, CSize(20000, 20000));
    EXPECT_EQ(sb, CSize(20000, 20000));
    CSize frame;
    controller.GetSelectionFrame()->GetProperties(&frame, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(frame, CSize(60000, 20000));
}

TEST_F(PropertyControllerTest, ReferencePointIsUndoableOnlyOnAGroupFrame)
{
    CDrawRect* a = AddRect(CRect(10000, 10000, 20000, 20000));
    CDrawRect* b = AddRect(CRect(30000, 10000, 40000, 20000));
    CDrawGroup* group = AddGroup(60000);

    Select({a, b});
    size_t before = UndoSteps();
    // For two loose objects the point belongs to the controller's frame, not to the drawing: there
    // is nothing to undo and the objects keep their own point 0.
    controller.SetReferencePoint(3);
    EXPECT_EQ(UndoSteps(), before);
    EXPECT_EQ(controller.GetSelectionFrame()->GetReferencePoint(), 3);
    EXPECT_EQ(a->GetReferencePoint(), 0);

    Select({lastMember});
    before = UndoSteps();
    // A group's frame is an object of the document, so here the change is recorded.
    controller.SetReferencePoint(2);
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_EQ(group->GetReferencePoint(), 2);
}

TEST_F(PropertyControllerTest, ReferencePointsOfARectangle)
{
    const CRect rect(0, 0, 8000, 4000);
    struct Case {
        int index;
        CPoint point;
    };
    // Index 0 is the centre. 1 to 4 are the corners, going round from (left, top) by way of
    // (right, top), and 5 to 8 are the middles of the sides in the same direction, starting with
    // the top one.
    for (const Case c : {Case{0, {4000, 2000}}, Case{1, {0, 0}}, Case{2, {8000, 0}}, Case{3, {8000, 4000}},
                         Case{4, {0, 4000}}, Case{5, {4000, 0}}, Case{6, {8000, 2000}}, Case{7, {4000, 4000}},
                         Case{8, {0, 2000}}})
        EXPECT_EQ(CPropertyController::GetRectReferencePoint(rect, c.index), c.point) << c.index;
}

TEST_F(PropertyControllerTest, PositionMovesTheReferencePointInOneStep)
{
    CDrawRect* a = AddRect(CRect(10000, 10000, 20000, 20000));
    CDrawRect* b = AddRect(CRect(30000, 10000, 40000, 20000));
    Select({a});
    CPoint p;
    ASSERT_TRUE(controller.GetReferencePosition(&p));
    EXPECT_EQ(p, CPoint(15000, 15000));
    size_t before = UndoSteps();
    // The position is where the reference point goes, not a distance. The centre moves from
    // (15000, 15000), so the rectangle shifts by 10000 and 15000.
    controller.SetPosition(25000, 30000);
    EXPECT_EQ(UndoSteps(), before + 1);
    controller.GetReferencePosition(&p);
    EXPECT_EQ(p, CPoint(25000, 30000));

    Select({a, b});
    controller.GetReferencePosition(&p);
    const CPoint start = p;
    before = UndoSteps();
    // With two objects it is the centre of their common frame that is placed, and both move by the
    // same distance: b's left edge goes from 30000 to 31000.
    controller.SetPosition(start.x + 1000, start.y - 2000);
    EXPECT_EQ(UndoSteps(), before + 1);
    controller.GetReferencePosition(&p);
    EXPECT_EQ(p, CPoint(start.x + 1000, start.y - 2000));
    EXPECT_EQ(b->m_rcPolyBounds.left, 31000);
    EXPECT_FALSE(controller.GetReferencePosition(nullptr));
}

TEST_F(PropertyControllerTest, APositionFartherThanA32BitStepIsReachedWhereTheObjectCanGo)
{
    // A rectangle 2147 km out, its centre typed at -1 m: 2148 km, more than
    // one 32-bit move, in one undo step.
    CDrawRect* far = AddRect(CRect(2147000000, 0, 2147010000, 10000));
    Select({far});
    size_t before = UndoSteps();
    // The centre starts at 2147005000, so the way to -1000000 is 2148005000 units, above the
    // 32-bit limit of 2147483647. The bounds then lie 5000 to either side of the new centre.
    controller.SetPosition(-1000000, 5000);
    EXPECT_EQ(UndoSteps(), before + 1);
    CPoint p;
    controller.GetReferencePosition(&p);
    EXPECT_EQ(p, CPoint(-1000000, 5000));
    EXPECT_EQ(far->m_rcPolyBounds, CRect(-1005000, 0, -995000, 10000));

    // A curve as the importers make one: its outline holds document units
    // and its anchor stays at the local origin, so its translation reaches
    // the end of the range first. The centre goes as far as that allows
    // (2147477500 - 2^31) and the object stays where it is drawn.
    CBezierPointArray outline;
    outline.Add(new CBezierPoint(Path({Node(2147475000, 0), Node(2147480000, 0), Node(2147480000, 5000)}, true)));
    auto* curve = new CDrawCurve(outline, nullptr);
    Add(curve);
    Select({curve});
    controller.SetPosition(-10000, 2500);
    controller.GetReferencePosition(&p);
    // The centre of the outline is 2147477500, and a translation of -2^31 brings it to -6148,
    // short of the -10000 asked for.
    EXPECT_EQ(p, CPoint(2147477500 - 2147483648LL, 2500));
    const CRect drawn = curve->m_rcPolyBounds;
    // Update works the bounds out again from the outline and the translation. If the move had
    // changed the bounds by more than the translation could hold, they would jump here.
    curve->Update(0);
    EXPECT_EQ(curve->m_rcPolyBounds, drawn);
    doc.OnEditUndo();
    const CDrawCurve* restored = nullptr;
    // The curve is looked up on the page again instead of through the old pointer, since undo may
    // have put another object in its place.
    for (POSITION pos = doc.m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr;) {
        if (auto* c = dynamic_cast<const CDrawCurve*>(doc.m_pCurPage->m_objects.GetNextObject(pos))) restored = c;
    }
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->m_rcPolyBounds, CRect(2147475000, 0, 2147480000, 5000));
}

TEST_F(PropertyControllerTest, LineStateAndColourLeavePicturesAlone)
{
    CDrawRect* a = AddRect(CRect(10000, 10000, 20000, 20000));
    CDrawRect* b = AddRect(CRect(30000, 10000, 40000, 20000));
    auto* picture = new CDrawPicture(CRect(50000, 50000, 60000, 60000), "p.bmp");
    Add(picture);
    a->m_crColor = 0xff;
    b->m_crColor = 0xff;
    b->m_bPerforated = 1;

    COLORREF color = 0;
    int colorState = 0, perforated = 0;
    Select({a, b});
    // Equal colours give state 2 and the colour itself. Only b is perforated, so that value is -1
    // for mixed.
    ASSERT_TRUE(controller.GetLineState(&color, &colorState, &perforated));
    EXPECT_EQ(color, 0xffu);
    EXPECT_EQ(colorState, 2);
    EXPECT_EQ(perforated, -1);
    b->m_crColor = 0xff00;
    controller.GetLineState(&color, &colorState, &perforated);
    // Once the colours differ, the state drops to 1 and the colour becomes -1.
    EXPECT_EQ(color, static_cast<COLORREF>(-1));
    EXPECT_EQ(colorState, 1);

    Select({a, picture});
    // One picture in the selection is enough for the line state to be refused, yet the colour set
    // below still reaches the rectangle, in one step.
    EXPECT_FALSE(controller.GetLineState(&color, &colorState, &perforated));
    const COLORREF pictureColor = picture->m_crColor;
    size_t before = UndoSteps();
    controller.SetLineColor(0x123456);
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_EQ(a->m_crColor, 0x123456u);
    EXPECT_EQ(picture->m_crColor, pictureColor);

    // A picture alone has nothing to colour: no step.
    Select({picture});
    before = UndoSteps();
    controller.SetLineColor(0x654321);
    controller.SetLineKind(1);
    EXPECT_EQ(UndoSteps(), before);
}

TEST_F(PropertyControllerTest, ShowPanesPicksWhatFitsTheSelection)
{
    CDrawRect* rect = AddRect(CRect(10000, 10000, 20000, 20000));
    auto* picture = new CDrawPicture(CRect(50000, 50000, 60000, 60000), "p.bmp");
    Add(picture);
    auto* text = new CDrawText;
    Add(text);
    struct Expect {
        bool visible;
        bool activated;
    };
    struct Case {
        std::vector<CDrawObject*> selection;
        int flag;
        Expect size, position, lineStyle, format, links;
    };
    // Each pair is visible, then activated, in the order size, position, line style, format,
    // links. Flag 1 activates the format pane when there is text and no pane when there is not;
    // flag 0 activates the size pane. A picture alone brings up the links pane and leaves the line
    // style pane hidden.
    const std::vector<Case> cases = {
        {{text, rect}, 1, {true, false}, {true, false}, {true, false}, {true, true}, {false, false}},
        {{text, rect}, 0, {true, true}, {true, false}, {true, false}, {true, false}, {false, false}},
        {{rect}, 1, {true, false}, {true, false}, {true, false}, {false, false}, {false, false}},
        {{picture}, 0, {true, true}, {true, false}, {false, false}, {false, false}, {true, false}},
    };
    for (const Case& c : cases) {
        // Does the work of Select by hand, because a case holds a vector and Select takes an
        // initializer list.
        view->DeselectObject(nullptr, FALSE);
        for (CDrawObject* object : c.selection) view->SelectObject(object, FALSE);
        controller.OnSelectionChanged();
        // The recording panes keep their flags from the previous case, so they are cleared after
        // the selection and before ShowPanes.
        for (RecordingPane* pane : {&size, &position, &lineStyle, &format, &links}) {
            pane->visible = false;
            pane->activated = false;
        }
        controller.ShowPanes(c.flag);
        const std::pair<RecordingPane*, Expect> checks[] = {
            {&size, c.size}, {&position, c.position}, {&lineStyle, c.lineStyle}, {&format, c.format}, {&links, c.links}};
        for (const auto& [pane, expect] : checks) {
            EXPECT_EQ(pane->visible, expect.visible) << static_cast<int>(pane->role) << " flag " << c.flag;
            EXPECT_EQ(pane->activated, expect.activated) << static_cast<int>(pane->role) << " flag " << c.flag;
        }
    }
}

TEST_F(PropertyControllerTest, UnitReachesOnlyPanesWithLengths)
{
    controller.SetUnit(TRUE);
    EXPECT_EQ(size.inch, 1);
    EXPECT_EQ(position.inch, 1);
    EXPECT_EQ(format.inch, 1);
    // Still the starting value: these two panes were not called at all.
    EXPECT_EQ(lineStyle.inch, -1);
    EXPECT_EQ(links.inch, -1);
}

TEST_F(PropertyControllerTest, CornerShapeDragIsOneStep)
{
    CDrawRect* star = AddRect(CRect(10000, 10000, 20000, 20000), kRectStar);
    CDrawRect preview(CRect(0, 0, 50, 50), 0);
    preview.m_nKind = kRectStar;
    Select({star});
    const size_t before = UndoSteps();
    // The positions 6, 7 and 8 are one drag. Its first change opens the undo step, the later ones
    // join it and kEndScroll closes it. The preview shape follows along without a step of its own.
    for (int step : {6, 7, 8}) controller.SetCornerShape(5, step, &preview);
    controller.SetCornerShape(CPropertyController::kEndScroll, 8, &preview);
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_EQ(star->m_nCount, 8);
    EXPECT_EQ(preview.m_nCount, 8);
    // An end of scrolling with no movement before it closes nothing.
    controller.SetCornerShape(CPropertyController::kEndScroll, 8, &preview);
    EXPECT_EQ(UndoSteps(), before + 1);
    doc.OnEditUndo();
    // Undo goes back to the count from before the drag, -1, not to the 7 in the middle of it. The
    // star is read from the page again rather than through the old pointer.
    EXPECT_EQ(dynamic_cast<CDrawRect*>(doc.m_pCurPage->m_objects.GetHead())->m_nCount, -1);
}

TEST_F(PropertyControllerTest, RoundCornersAndRadius)
{
    CDrawRect* rect = AddRect(CRect(10000, 10000, 20000, 20000));
    CDrawRect preview(CRect(0, 0, 50, 50), 0);
    Select({rect});
    // Changes the kind of both the selected rectangle and the preview, and starts with an
    // automatic radius.
    controller.SetRoundCorners(TRUE, &preview);
    EXPECT_EQ(rect->m_nKind, kRectShapedCorners);
    EXPECT_EQ(preview.m_nKind, kRectShapedCorners);
    EXPECT_TRUE(rect->m_bAutoRadius);

    const size_t before = UndoSteps();
    // A radius given explicitly ends the automatic one, in the same undo step.
    controller.SetCornerRadius(1000, 2000);
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_FALSE(rect->m_bAutoRadius);
    CPoint radius;
    controller.GetCornerRadius(&radius);
    EXPECT_EQ(radius, CPoint(1000, 2000));

    // A collapsed scale cannot hold a radius: nothing changes.
    rect->m_dScaleX = 0.0;
    controller.SetCornerRadius(3000, 3000);
    // Still the one step of the first radius; the refused call added none.
    EXPECT_EQ(UndoSteps(), before + 1);
}

TEST_F(PropertyControllerTest, NothingHappensWithoutASelection)
{
    // The rectangle is on the page but not selected, so a setter that went by the page instead of
    // the selection would change it.
    AddRect(CRect(10000, 10000, 20000, 20000));
    Select({});
    const size_t before = UndoSteps();
    controller.SetSize(1000, 1000);
    controller.SetPosition(0, 0);
    controller.SetReferencePoint(1);
    controller.SetLineColor(1);
    controller.SetTextFont("Nonexistent", 0);
    EXPECT_EQ(UndoSteps(), before);
    EXPECT_EQ(controller.GetRotation(), 0);
    // Starts at a value other than zero, to show that the call succeeds and writes (0, 0) even
    // with nothing selected.
    CPoint p(5, 5);
    EXPECT_TRUE(controller.GetReferencePosition(&p));
    EXPECT_EQ(p, CPoint(0, 0));
}

TEST_F(PropertyControllerTest, EachTextEditIsOneUndoStep)
{
    CBoldTTFont* font = doc.GetFont("DejaVu Sans", kFontTrueType);
    ASSERT_NE(font, nullptr);
    // The text is not on the page yet, so its document is set by hand. The parts go in before
    // Layout, which arranges what is there at the time.
    auto* text = new CDrawText(nullptr, 0, CRect(10000, 10000, 70000, 20000), font, 0);
    text->m_pDocument = &doc;
    text->SetTextParts("Panes", nullptr, nullptr);
    text->Layout(0);
    Add(text);
    Select({text});
    EXPECT_EQ(controller.GetTextFont(), font);

    struct Case {
        const char* name;
        std::function<void()> edit;
        std::function<bool()> done;
    };
    // The edits run in this order on the same text, and each finds the changes of those before it.
    // The conditions read the text itself where the controller's getter is not used.
    const Case cases[] = {
        {"boldness", [&] { controller.SetBoldAmount(30); }, [&] { return controller.GetBoldAmount() == 30; }},
        {"alignment", [&] { controller.SetTextAlignment(kTextAlignRight); },
         [&] { return text->m_nAlignment == kTextAlignRight; }},
        {"placement", [&] { controller.SetTextPlacement(kTextOnCurveTop); },
         [&] { return text->m_nPlacement == kTextOnCurveTop; }},
        {"height reference", [&] { controller.SetTextHeightReference(1); },
         [&] { return text->m_nHeightReference == 1; }},
        {"character spacing", [&] { controller.SetCharSpacing(1.5); }, [&] { return text->m_dPitchFactor == 1.5; }},
        {"line spacing", [&] { controller.SetLineSpacing(1.2); }, [&] { return text->m_dLineFactor == 1.2; }},
        {"on a curve", [&] { controller.SetTextOnCurve(TRUE); }, [&] { return text->m_pBaseCurve != nullptr; }},
        {"width ratio", [&] { EXPECT_NE(controller.SetTextWidthRatio(0.5), 0); },
         [&] { return text->m_dScaleX != text->m_dScaleY; }},
    };
    for (const Case& c : cases) {
        const size_t before = UndoSteps();
        c.edit();
        // Runs before the count is compared, so laying the text out again must not add a step of
        // its own.
        controller.RelayoutText();
        EXPECT_TRUE(c.done()) << c.name;
        EXPECT_EQ(UndoSteps(), before + 1) << c.name;
    }

    // The height opens the step; the Format pane sets the width and closes it.
    const size_t before = UndoSteps();
    controller.BeginTextScale(text->m_dScaleY * 2);
    text->m_dScaleX *= 2;
    doc.EndModify(text);
    EXPECT_EQ(UndoSteps(), before + 1);
}

TEST_F(PropertyControllerTest, FontGoesToEveryTextOfTheSelectionInOneStep)
{
    CBoldTTFont* font = doc.GetFont("DejaVu Sans", kFontTrueType);
    ASSERT_NE(font, nullptr);
    std::vector<CDrawText*> texts;
    for (int y : {10000, 30000}) {
        auto* text = new CDrawText(nullptr, 0, CRect(10000, y, 70000, y + 10000), font, 0);
        text->m_pDocument = &doc;
        text->SetTextParts("Font", nullptr, nullptr);
        text->Layout(0);
        Add(text);
        texts.push_back(text);
    }
    CDrawRect* rect = AddRect(CRect(80000, 10000, 90000, 20000));
    // The rectangle has no font. It must neither stop the change for the two texts nor add a step.
    Select({texts[0], texts[1], rect});
    const size_t before = UndoSteps();
    controller.SetTextFont("Liberation Sans", kFontTrueType);
    // The document gives the same font object for the same name and type, so pointers can be
    // compared below.
    CBoldTTFont* other = doc.GetFont("Liberation Sans", kFontTrueType);
    ASSERT_NE(other, nullptr);
    // If both names led to one font, the check of the texts would pass without any change.
    ASSERT_NE(other, font);
    for (CDrawText* text : texts) EXPECT_EQ(text->GetFont(), other);
    EXPECT_EQ(UndoSteps(), before + 1);
}

TEST_F(PropertyControllerTest, PicturePathOfOnePictureInOneStep)
{
    auto* picture = new CDrawPicture(CRect(50000, 50000, 60000, 60000), "first.bmp");
    Add(picture);
    Select({picture});
    EXPECT_EQ(controller.GetPicturePath(), "first.bmp");
    const size_t before = UndoSteps();
    // A file that cannot be read still becomes the reference; the picture
    // shows as missing.
    controller.SetPicturePath("second.bmp");
    EXPECT_EQ(controller.GetPicturePath(), "second.bmp");
    EXPECT_EQ(UndoSteps(), before + 1);

    // Not a single picture: no path.
    CDrawRect* rect = AddRect(CRect(10000, 10000, 20000, 20000));
    Select({picture, rect});
    EXPECT_EQ(controller.GetPicturePath(), "");
    // With two objects selected the call does nothing. The path is read from the picture itself,
    // because the controller answers with an empty one for this selection.
    controller.SetPicturePath("third.bmp");
    EXPECT_EQ(picture->GetPath(), "second.bmp");
    EXPECT_EQ(UndoSteps(), before + 1);
}

TEST_F(PropertyControllerTest, ChangesNobodyToldThePanesOfAreCaughtUpWithOnce)
{
    // As the window connects them.
    view->SetController(&controller);
    // The document reports its changes through this callback, and the controller remembers them
    // until CatchUp or another refresh.
    doc.m_objectsChanged = [this] { controller.OnObjectsChanged(); };
    CDrawRect* a = AddRect(CRect(10000, 10000, 20000, 20000));
    CDrawRect* b = AddRect(CRect(30000, 10000, 40000, 20000));
    Select({a});

    // The document takes the object away: the selection loses it, the
    // controller only notes it...
    doc.RemoveObject(a);
    // The pointer is compared here but not followed.
    EXPECT_EQ(controller.GetCurrentObject(), a);
    // ...but a refresh asked for meanwhile never shows it.
    controller.UpdatePanes();
    EXPECT_EQ(controller.GetCurrentObject(), nullptr);
    int updates = size.updates;
    // UpdatePanes has already dealt with the removal, so there is nothing left to catch up with.
    controller.CatchUp();
    EXPECT_EQ(size.updates, updates);

    // Changes of the selected object, however many, are one refresh when
    // the window is idle.
    Select({b});
    for (int i = 0; i < 3; ++i) {
        doc.BeginModify(b);
        CSize moved;
        b->MoveBy(moved, 1000, 0);
        doc.EndModify(b);
    }
    // Taken after the three changes, so the difference comes from the two calls of CatchUp alone:
    // the first refreshes and the second finds nothing new.
    updates = size.updates;
    controller.CatchUp();
    controller.CatchUp();
    EXPECT_EQ(size.updates, updates + 1);
    // The view belongs to the base fixture and outlives the controller, so its pointer is cleared
    // before the controller goes.
    view->SetController(nullptr);
}

TEST_F(PropertyControllerTest, AReferencePointOfSeveralObjectsLastsAsLongAsTheirSelection)
{
    CDrawRect* a = AddRect(CRect(10000, 10000, 20000, 20000));
    CDrawRect* b = AddRect(CRect(30000, 10000, 40000, 20000));
    CDrawRect* c = AddRect(CRect(50000, 10000, 60000, 20000));
    Select({a, b});
    controller.SetReferencePoint(3);
    // Notifying again with the same two objects must keep the point. Index 3 is the far corner of
    // their frame, (40000, 20000).
    controller.OnSelectionChanged();
    EXPECT_EQ(controller.GetSelectionFrame()->GetReferencePoint(), 3);
    CPoint corner;
    controller.GetReferencePosition(&corner);
    EXPECT_EQ(corner, CPoint(40000, 20000));
    // There are still two objects and a is still one of them, but the set is a different one, so
    // the frame starts again at its centre, point 0.
    Select({a, c});
    EXPECT_EQ(controller.GetSelectionFrame()->GetReferencePoint(), 0);
}
