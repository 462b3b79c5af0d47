/*
 * Runs document commands on a real document and view: reordering pictures, colouring lines, saving
 * a selection as a symbol and outlining a picture. The tests compare the page's object pointers
 * and the length of the undo list before and after a command, so they show both what changed and
 * how many steps it took. Fixtures add objects without an undo step, and Settle then records the
 * page as the state that undo returns to. Dialogs and the welding hook are replaced by scripted
 * objects that install themselves when built and put the previous one back when destroyed.
 */
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/ImageOutlineRunner.h"
#include "app/document/SymbolPane.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawPicture.h"
#include "import/VantreliaDib.h"
#include "tests/PictureTestSupport.h"
#include "tests/TempFolder.h"
#include "tests/app/FakeSymbolPane.h"
#include "tests/app/ShapeCommandFixture.h"

namespace {

class DocumentCommandsTest : public ShapeCommandFixture {
protected:
    DocumentCommandsTest() { RegisterDrawingClasses(); }
    CDrawPicture* Picture(int x)
    {
        // A square of 5000 with its top at 1000; only x differs, so pictures can be placed side by
        // side. It has no pixels until SetImage is called.
        auto* p = new CDrawPicture(CRect(x, 1000, x + 5000, 6000), "");
        Add(p);
        return p;
    }
    // The list only borrows the objects: they stay on their page, or on the stack, after it is
    // gone. Its order matters to ReorderObjects and AddSymbol.
    static std::unique_ptr<CDrawObjectList> ListOf(const std::vector<CDrawObject*>& objects)
    {
        auto list = std::make_unique<CDrawObjectList>();
        for (CDrawObject* o : objects) list->AddTail(o);
        return list;
    }
};

// ---------------------------------------------------------------- picture z-order

TEST_F(DocumentCommandsTest, PictureOrderOnAPageOfPicturesAndARectangle)
{
    CDrawPicture* p1 = Picture(0);
    CDrawPicture* p2 = Picture(10000);
    CDrawCurve* r = Box(20000, 1000, 25000, 6000);
    CDrawPicture* p3 = Picture(30000);
    Settle();
    // Each object was added at the head, so the page holds them in reverse order of creation.
    ASSERT_EQ(PageObjects(), (std::vector<CDrawObject*>{p3, r, p2, p1}));

    struct Case {
        CDrawObject* object;
        BOOL above, below;
    };
    // The tail is painted last, on top.
    const Case before[] = {{p1, FALSE, TRUE}, {p2, TRUE, TRUE}, {p3, TRUE, FALSE}, {r, FALSE, FALSE}};
    // Only pictures count, and other objects between them are skipped: p2 has p3 below it although
    // r lies between. For r itself both answers are FALSE, since it is not a picture.
    for (const Case& c : before) {
        EXPECT_EQ(doc.HasPictureAbove(c.object), c.above);
        EXPECT_EQ(doc.HasPictureBelow(c.object), c.below);
    }

    const std::size_t steps = Steps();
    // Cleared so that the check below can only see a change made by the reorder.
    doc.SetModifiedFlag(FALSE);
    auto front = ListOf({p3});
    doc.ReorderObjects(front.get(), FALSE);
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{r, p2, p1, p3}));
    EXPECT_FALSE(doc.HasPictureAbove(p3));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Steps(), steps + 1);

    // Move to Back keeps the list's order at the head; Move to Front puts
    // the list at the tail in reverse.
    auto two = ListOf({p1, p2});
    doc.ReorderObjects(two.get(), TRUE);
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{p1, p2, r, p3}));
    // The same list again, p1 then p2: reversed at the tail it ends in p1, which is now on top of
    // everything.
    doc.ReorderObjects(two.get(), FALSE);
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{r, p3, p2, p1}));
    EXPECT_EQ(Steps(), steps + 3);

    // Takes back only the last of the three reorders; the two further undos lead to the settled
    // page. The pointers must match, so undo has to restore the same objects and not copies.
    doc.OnEditUndo();
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{p1, p2, r, p3}));
    doc.OnEditUndo();
    doc.OnEditUndo();
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{p3, r, p2, p1}));

    // Objects not on the page are left out, and nothing is recorded.
    CDrawPicture stray(CRect(0, 0, 10, 10), "");
    // The object lives on the stack, so the page must never take it in.
    auto strayList = ListOf({&stray});
    const std::size_t now = Steps();
    doc.ReorderObjects(strayList.get(), FALSE);
    EXPECT_EQ(Steps(), now);
}

// ---------------------------------------------------------------- line colour

TEST_F(DocumentCommandsTest, SetLineColorIsOneStep)
{
    CDrawCurve* a = Box(0, 0, 1000, 1000);
    CDrawCurve* b = Box(2000, 0, 3000, 1000);
    Settle();
    const std::size_t steps = Steps();
    auto list = ListOf({a, b});
    doc.SetLineColor(list.get(), RGB(0, 128, 0));
    EXPECT_EQ(a->m_crColor, RGB(0, 128, 0));
    EXPECT_EQ(b->m_crColor, RGB(0, 128, 0));
    // Two objects changed, yet one undo must restore both.
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(b->m_crColor, 0u);
}

// ---------------------------------------------------------------- Add Symbol

class AddSymbolTest : public DocumentCommandsTest {
protected:
    AddSymbolTest() { doc.m_pSymbolPane = &pane; }
    // The pane is destroyed before the base class's document, so the document must let go of it
    // first.
    ~AddSymbolTest() override { doc.m_pSymbolPane = nullptr; }
    FakeSymbolPane pane;
    CTempFolder folder{"add-symbol"};
};

TEST_F(AddSymbolTest, WritesTheSelectionAtThePanesPathAsAOnePageSymbol)
{
    CDrawCurve* a = Box(1000, 1000, 5000, 5000);
    CDrawCurve* b = Box(7000, 1000, 9000, 5000);
    Settle();
    doc.SetModifiedFlag(FALSE);
    const std::size_t steps = Steps();
    pane.path = folder.Path("New Symbol(2).vnl");
    pane.shown = FALSE;
    auto selection = ListOf({a, b});
    EXPECT_EQ(doc.AddSymbol(selection.get()), 1);
    EXPECT_EQ(pane.showCalls, 1);
    EXPECT_EQ(pane.added, std::vector<std::string>{pane.path});
    // Writing a symbol leaves the document itself alone: no modified flag and no undo step.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(PageObjects().size(), 2u);  // the selection stays the document's

    // A separate document reads the file back, so the checks see what was written and not what is
    // in memory.
    CDocFixture other;
    ASSERT_TRUE(other.doc.OnOpenDocument(pane.path));
    ASSERT_EQ(other.doc.m_pages.GetSize(), 1);
    const CDrawObjectList& objects = other.doc.m_pCurPage->m_objects;
    ASSERT_EQ(objects.GetCount(), 2);
    // Each went to the head in selection order.
    EXPECT_EQ(objects.GetHeadObject()->m_rcPolyBounds, b->m_rcPolyBounds);
    EXPECT_EQ(objects.GetTailObject()->m_rcPolyBounds, a->m_rcPolyBounds);
    EXPECT_EQ(other.doc.m_pCurPage->m_size, doc.m_sizeMedia);

    // A shown pane is not shown again.
    pane.shown = TRUE;
    // A new name is needed, because AddSymbol refuses a file that exists.
    pane.path = folder.Path("third.vnl");
    EXPECT_EQ(doc.AddSymbol(selection.get()), 1);
    EXPECT_EQ(pane.showCalls, 1);
}

TEST_F(AddSymbolTest, NoGroupNoPaneOrAnExistingFileWritesNothing)
{
    CDrawCurve* a = Box(1000, 1000, 5000, 5000);
    auto selection = ListOf({a});
    pane.path = "";
    EXPECT_EQ(doc.AddSymbol(selection.get()), 0);
    EXPECT_TRUE(pane.added.empty());

    // A file that is there already is somebody else's.
    pane.path = folder.Write("taken.vnl", "keep me");
    EXPECT_EQ(doc.AddSymbol(selection.get()), 0);
    EXPECT_TRUE(pane.added.empty());
    // The 7 bytes of "keep me" are still there.
    EXPECT_EQ(std::filesystem::file_size(pane.path), 7u);
    EXPECT_EQ(prompter.messages.size(), 1u);

    doc.m_pSymbolPane = nullptr;
    EXPECT_EQ(doc.AddSymbol(selection.get()), 0);
}

TEST_F(AddSymbolTest, AFailedWriteLeavesNoFile)
{
    CDrawCurve* a = Box(1000, 1000, 5000, 5000);
    auto selection = ListOf({a});
    pane.path = folder.Path("New Symbol.vnl");
    // The file may not grow past a few bytes: the write fails halfway.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore {}, previous {};
    // Passing the file size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write return an error instead.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without privileges.
    struct rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are restored, as
    // both apply to the whole test process.
    const int result = doc.AddSymbol(selection.get());
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(result, 0);
    // The part already written must be removed again.
    EXPECT_FALSE(std::filesystem::exists(pane.path));
    EXPECT_TRUE(pane.added.empty());
    EXPECT_EQ(prompter.messages.size(), 1u);
}

// ---------------------------------------------------------------- Image Outline

struct ScriptedOutline : CMakeOutlineDlgRunner {
    // Installed for as long as the object lives. Nested runners must be destroyed in reverse
    // order, or the wrong one is put back.
    ScriptedOutline() : previous(SetMakeOutlineDlgRunner(this)) {}
    ~ScriptedOutline() override { SetMakeOutlineDlgRunner(previous); }
    int Run(CDrawPicture& picture, const CRect& bounds, tagImageOutline& result) override
    {
        ++runs;
        seenBounds = bounds;
        // Any other answer leaves the result untouched.
        if (answer != IDOK) return answer;
        // Hands over a heap copy, so the scripted path can serve several runs.
        result.outline.Add(new CBezierPoint(path));
        result.weld = weld;
        return IDOK;
    }
    CMakeOutlineDlgRunner* previous;
    CBezierPoint path;
    int answer = IDOK;
    BOOL weld = FALSE;
    int runs = 0;
    CRect seenBounds;
};

struct ScriptedWelding : CContourWeldingHook {
    ScriptedWelding() : previous(SetContourWeldingHook(this)) {}
    ~ScriptedWelding() override { SetContourWeldingHook(previous); }
    CDrawObject* WeldTracedContours(CBezierPointArray& outline, CDocumentView* view, CVantreliaDoc* document) override
    {
        ++runs;
        const CBezierPoint* first = outline.GetSize() > 0 ? outline.GetAt(0) : nullptr;
        // The second point is recorded because the first lies at (0, 0), where scaling would not
        // show.
        if (first != nullptr && first->GetSize() > 1) seenPoint = first->GetAt(1).Anchor();
        return new CDrawCurve(outline, nullptr);
    }
    CContourWeldingHook* previous;
    int runs = 0;
    CPoint seenPoint;
};

class ImageOutlineTest : public DocumentCommandsTest {
protected:
    ImageOutlineTest()
    {
        UsePictureImages();
        CVantreliaDib dib;
        Make24Bit(dib, 8, 4, [](int x, int) { return x < 4 ? RGB(0, 0, 0) : RGB(255, 255, 255); });
        // 8 pixels over 16 mm: 2 micrometres per traced unit of 1000 per pixel.
        picture = new CDrawPicture(CRect(10000, 20000, 26000, 28000), "");
        // EXPECT and not ASSERT, since a constructor cannot use the early return that ASSERT
        // makes.
        EXPECT_TRUE(picture->SetImage(dib, RGB(255, 255, 255), 50));
        Add(picture);
        Settle();
        // A contour point at (pixel width x 1000, 0).
        outline.path = Path({Node(0, 0), Node(8000, 0), Node(8000, 4000)}, true);
    }
    CDrawPicture* picture = nullptr;
    ScriptedOutline outline;
};

TEST_F(ImageOutlineTest, TheContourLandsOnThePictureInOneStep)
{
    const std::size_t steps = Steps();
    const CRect bounds = picture->GetBoundRect();
    EXPECT_EQ(doc.MakeImageOutline(picture), 1);
    EXPECT_EQ(outline.seenBounds, bounds);
    const std::vector<CDrawObject*> page = PageObjects();
    ASSERT_EQ(page.size(), 2u);
    // The new curve is at the head, so it is painted beneath the picture.
    CDrawObject* curve = page.front();
    ASSERT_TRUE(IsDrawCurve(curve));
    // The contour's x of 8000 becomes 16000 at 2 micrometres per unit; shifted by the picture's
    // left edge at 10000 it lands on 26000.
    EXPECT_EQ(curve->m_rcPolyBounds.right, bounds.right);
    EXPECT_EQ(curve->m_rcPolyBounds.left, bounds.left);
    EXPECT_EQ(curve->m_rcPolyBounds.top, bounds.top);
    EXPECT_EQ(view->GetSelectedObjects(), std::vector<CDrawObject*>{curve});
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{picture});
}

TEST_F(ImageOutlineTest, CancelOrNoDialogRecordsNothing)
{
    const std::size_t steps = Steps();
    outline.answer = IDCANCEL;
    EXPECT_EQ(doc.MakeImageOutline(picture), 0);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(PageObjects().size(), 1u);

    // A picture without pixels is not offered to the dialog.
    auto* empty = new CDrawPicture(CRect(0, 0, 1000, 1000), "");
    Add(empty);
    // Back to OK, so the 0 below cannot come from a cancelled dialog.
    outline.answer = IDOK;
    const int runs = outline.runs;
    EXPECT_EQ(doc.MakeImageOutline(empty), 0);
    EXPECT_EQ(outline.runs, runs);
}

TEST_F(ImageOutlineTest, TheWeldOptionGoesToTheWeldingHook)
{
    ScriptedWelding welding;
    outline.weld = TRUE;
    EXPECT_EQ(doc.MakeImageOutline(picture), 1);
    EXPECT_EQ(welding.runs, 1);
    // The hook gets the outline already in micrometres.
    EXPECT_EQ(welding.seenPoint, CPoint(picture->GetBoundRect().Width(), 0));
    // The picture and the curve that the hook returned.
    EXPECT_EQ(PageObjects().size(), 2u);
}

}  // namespace
