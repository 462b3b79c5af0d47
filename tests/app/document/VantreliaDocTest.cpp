#include <string>

#include <gtest/gtest.h>

#include "platform/DeviceCapabilities.h"
#include "tests/app/DocTestSupport.h"
#include "app/settings/AppSettings.h"
#include "app/document/DocumentPens.h"
#include "app/document/UndoFile.h"
#include "platform/DocVersion.h"
#include "platform/Prompter.h"

namespace {

// An object whose hit tests answer as told.
class CScriptedObject : public CDrawObject {
public:
    // outline is what the outline hit test returns: -1 for a miss, 0 for an exact hit, and a
    // positive value for the distance of a near miss.
    CScriptedObject(int outline, bool inBounds, bool picture)
        : m_outline(outline), m_inBounds(inBounds), m_picture(picture)
    {
    }
    BOOL IsPicture() const override { return m_picture ? TRUE : FALSE; }
    // The point is ignored, so the coordinates given to HitTest have no influence on the cases.
    int HitTestOutline(int, int, const CDrawView*) const override { return m_outline; }
    BOOL PtInBounds(int, int) const override { return m_inBounds ? TRUE : FALSE; }

private:
    int m_outline;
    bool m_inBounds;
    bool m_picture;
};

CPoint TopLeft(const CDrawObject* o) { return o->GetBoundRect().TopLeft(); }

}  // namespace

TEST(VantreliaDoc, ConstructionDefaults)
{
    // Starts from another value, so the 140 below must come from the constructor.
    g_nDocVersion = 120;
    CVantreliaDoc doc;
    EXPECT_EQ(g_nDocVersion, 140);
    EXPECT_EQ(doc.m_pCurPage, nullptr);
    EXPECT_EQ(doc.m_nCurPage, -1);
    EXPECT_EQ(doc.m_sizeMedia, CSize(0, 0));
    EXPECT_EQ(doc.m_divCut.m_ptTiles, CPoint(1, 1));
    EXPECT_EQ(doc.m_divCut.m_ptOverlap, CPoint(5000, 5000));
    EXPECT_EQ(doc.m_cutSettings, CCutSettings());
    EXPECT_EQ(doc.m_rcOutputMargins, CRect());
    EXPECT_EQ(doc.m_nOutputCopies, 1);
    EXPECT_EQ(doc.m_nOutputCopyGap, 10000);
    EXPECT_EQ(doc.m_nOutputCopyOrder, 0);
    EXPECT_EQ(doc.m_bOutputLayoutFlag, 0);
    EXPECT_EQ(doc.m_bLoadRetry, 0);
}

TEST(VantreliaDoc, PenTable)
{
    // The document is constructed before the global pen table is read.
    CVantreliaDoc doc;
    const COLORREF expected[kDocumentPenCount] = {
        RGB(0, 0, 0),   RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),   RGB(0, 0, 255),  RGB(255, 0, 255),
        RGB(0, 255, 255), RGB(128, 128, 128), RGB(0, 0, 0),     RGB(0, 0, 0),       RGB(0, 0, 0),    RGB(128, 128, 128),
        RGB(0, 0, 128), RGB(192, 192, 192), RGB(192, 192, 192), RGB(0, 0, 255)};
    for (int i = 0; i < kDocumentPenCount; ++i) {
        EXPECT_EQ(g_pens[i].style, PS_SOLID) << i;
        EXPECT_EQ(g_pens[i].color, expected[i]) << i;
        // Pen 14 alone is 3 wide. In GDI a solid pen of width 0 is drawn one pixel wide at any
        // scale.
        EXPECT_EQ(g_pens[i].width, i == 14 ? 3 : 0) << i;
    }
}

TEST(VantreliaDoc, NewDocumentHasOnePageOfTheMediaSizeAndThePreferredConditions)
{
    CAppSettings settings;
    settings.m_cutSettings.nForce = 77;
    settings.m_cutSettings.bUseMachinePerf = false;
    CVantreliaDoc doc;
    doc.SetPreferences(&settings);
    doc.m_sizeMedia = CSize(300000, 400000);
    // Must fall back to 1 by 1: the tiling is not carried into a new document, while the cutting
    // conditions come from the preferences.
    doc.m_divCut.m_ptTiles = CPoint(3, 2);
    int selectionChanges = 0;
    doc.m_selectionChanged = [&] { ++selectionChanges; };

    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(doc.m_pages.GetSize(), 1);
    EXPECT_EQ(doc.m_pCurPage, doc.m_pages[0]);
    EXPECT_EQ(doc.m_nCurPage, 0);
    EXPECT_EQ(doc.GetPageSize(), CSize(300000, 400000));
    EXPECT_EQ(doc.m_divCut.m_ptTiles, CPoint(1, 1));
    EXPECT_EQ(doc.m_cutSettings.nForce, 77);
    EXPECT_FALSE(doc.m_cutSettings.bUseMachinePerf);
    // A new document already holds one undo entry and still counts as unmodified.
    EXPECT_EQ(doc.m_undoList.size(), 1u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(selectionChanges, 1);
}

// The base y goes back to 5000 and not to zero, while the layout points keep the 0 set here. Pages
// and undo entries are gone afterwards, so the current page is null.
TEST(VantreliaDoc, DeleteContentsResetsPrintAndCutButKeepsTheLayoutChoice)
{
    CDocFixture f;
    f.doc.m_printCutInfo.m_bPrintAndCut = 1;
    f.doc.m_printCutInfo.m_nLength = 90000;
    f.doc.m_printCutInfo.m_nBaseY = 7000;
    f.doc.m_printCutInfo.m_nLayoutPoints = 0;
    f.doc.DeleteContents();
    EXPECT_EQ(f.doc.m_printCutInfo.m_bPrintAndCut, 0);
    EXPECT_EQ(f.doc.m_printCutInfo.m_nLength, 0);
    EXPECT_EQ(f.doc.m_printCutInfo.m_nBaseY, 5000);
    EXPECT_EQ(f.doc.m_printCutInfo.m_nLayoutPoints, 0);
    EXPECT_EQ(f.doc.m_pCurPage, nullptr);
    EXPECT_TRUE(f.doc.m_undoList.empty());
}

// An outline hit, exact or near, beats a picture, even if the curve's own bounds miss the point.
// Among outlines the smallest distance wins, and a tie goes to the object nearer the head.
// Pictures count by their bounds, and only when no outline was hit; with pictures at index 0 and 2
// under the point, the one at index 2 is expected. Objects with output disabled are passed over in
// both searches.
TEST(VantreliaDoc, HitTestOrder)
{
    struct Obj {
        int outline;
        bool inBounds;
        bool picture;
        bool enabled;
    };
    struct Case {
        const char* name;
        std::vector<Obj> page;  // head (front) first
        int expected;           // index into page, -1 none
    };
    const Case cases[] = {
        {"an exact curve hit wins over a picture under it", {{-1, true, true, true}, {0, true, false, true}}, 1},
        {"the nearest outline wins", {{9, true, false, true}, {4, true, false, true}, {6, true, false, true}}, 1},
        {"on equal distances the one nearer the head", {{4, true, false, true}, {4, true, false, true}}, 0},
        {"an exact hit returns at once", {{0, true, false, true}, {0, true, false, true}}, 0},
        {"a near curve wins over pictures", {{-1, true, true, true}, {3, false, false, true}}, 1},
        {"misses fall through to the top picture",
         {{-1, true, true, true}, {-1, false, false, true}, {-1, true, true, true}},
         2},
        {"a picture off the point is skipped", {{-1, true, true, true}, {-1, false, true, true}}, 0},
        {"objects that are not output are skipped", {{0, true, false, false}, {-1, true, true, false}}, -1},
        {"nothing under the point", {{-1, false, false, true}, {-1, false, true, true}}, -1},
    };
    for (const Case& c : cases) {
        CDocFixture f;
        std::vector<CDrawObject*> objects;
        // Walked backwards because AddHead puts each object in front of the last one; the page
        // then has the order of the table.
        for (auto it = c.page.rbegin(); it != c.page.rend(); ++it) {
            auto* o = new CScriptedObject(it->outline, it->inBounds, it->picture);
            o->m_bOutputEnabled = it->enabled ? 1 : 0;
            f.Page().AddHead(o);
        }
        objects = f.PageObjects();
        // Indexes into the page as it was built, so this relies on the list order matching the
        // table.
        CDrawObject* expected = c.expected < 0 ? nullptr : objects[static_cast<std::size_t>(c.expected)];
        EXPECT_EQ(f.doc.HitTest(&f.view, 10, 10), expected) << c.name;
    }
}

// The plain shift is the media height, 200000. With print and cut it is the mark length plus the
// base y on both ends: 90000 + 2 * 7000 = 104000. The upper side adds the shift and the lower side
// subtracts it, so a box at y 1000 ends at 105000 or -103000; x stays at 500.
TEST(VantreliaDoc, ShiftToTheOtherOriginSide)
{
    struct Case {
        const char* name;
        bool printAndCut;
        bool lower;
        int expectedY;
    };
    // Media height 200000; crop-mark area length 90000 with base y 7000.
    const Case cases[] = {
        {"upper side, plain", false, false, 1000 + 200000},
        {"lower side, plain", false, true, 1000 - 200000},
        {"upper side, print and cut", true, false, 1000 + 104000},
        {"lower side, print and cut", true, true, 1000 - 104000},
    };
    for (const Case& c : cases) {
        CDocFixture f;
        f.doc.m_printCutInfo.m_bPrintAndCut = c.printAndCut ? 1 : 0;
        f.doc.m_printCutInfo.m_nLength = 90000;
        f.doc.m_printCutInfo.m_nBaseY = 7000;
        CDrawObject* a = f.Add(NewBox(500, 1000, 1000, 1000));
        f.doc.ShiftObjects(&f.Page(), c.lower ? TRUE : FALSE);
        EXPECT_EQ(TopLeft(a), CPoint(500, c.expectedY)) << c.name;
    }
}

// Setting the size first shifts the objects for the side the view's device flags give, then asks
// whether to move them onto the sheet. In the lower case the box goes from 1000 to -199000; No
// leaves it there, and Yes puts its top at -1000, because it is 1000 high and its bottom goes on
// the line. On the upper side Yes puts the top at 0. The move keeps x at 500.
TEST(VantreliaDoc, SetPageSizeShiftsAndAsksToMoveOntoTheSheet)
{
    struct Case {
        const char* name;
        bool printAndCut;
        unsigned int deviceFlags;
        int answer;
        bool asked;
        CPoint expected;
    };
    const Case cases[] = {
        // Lower side: shifted up by the media height, then the box's bottom
        // is put on the origin line.
        {"lower side, moved", false, DEVCAP_ORIGIN_LOWER, IDYES, true, CPoint(500, -1000)},
        {"lower side, left where shifted", false, DEVCAP_ORIGIN_LOWER, IDNO, true, CPoint(500, 1000 - 200000)},
        {"upper side, moved", false, 0, IDYES, true, CPoint(500, 0)},
        {"print and cut: shifted, no question", true, DEVCAP_ORIGIN_LOWER, IDYES, false, CPoint(500, 1000 - 104000)},
    };
    for (const Case& c : cases) {
        CDocFixture f;
        f.view.deviceFlags = c.deviceFlags;
        f.doc.m_printCutInfo.m_bPrintAndCut = c.printAndCut ? 1 : 0;
        f.doc.m_printCutInfo.m_nLength = 90000;
        f.doc.m_printCutInfo.m_nBaseY = 7000;
        CDrawObject* a = f.Add(NewBox(500, 1000, 1000, 1000));
        ScriptedPrompter prompter;
        // Queued in the print and cut case too, where no question may come; the empty message list
        // is what proves that.
        prompter.QueueAnswer(c.answer);
        // Declared after the prompter, so it is destroyed first and the prompter outlives its use.
        ScopedPrompter scope(prompter);
        // The same size: nothing to resize, but the side still changes.
        f.doc.SetPageSize(f.doc.m_sizeMedia, TRUE);
        EXPECT_EQ(TopLeft(a), c.expected) << c.name;
        // Stops the test on a wrong count, because messages[0] is read next.
        ASSERT_EQ(prompter.messages.size(), c.asked ? 1u : 0u) << c.name;
        if (c.asked) {
            EXPECT_EQ(prompter.messages[0].text,
                      "The cutting-start location changed to the upper (or lower) side of the material.\n"
                      "Move all objects to the upper (or lower) side of the material?");
            // The mask drops the icon and default button bits, so the check concerns the set of
            // buttons alone.
            EXPECT_EQ(prompter.messages[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        }
    }
}

TEST(VantreliaDoc, SetPageSizeResizesEveryPageWithoutAskingWhenNotAsked)
{
    CDocFixture f;
    CDrawObject* a = f.Add(NewBox(500, 1000, 1000, 1000));
    ScriptedPrompter prompter;
    ScopedPrompter scope(prompter);
    // With FALSE the sizes change but the objects stay where they are, and no answer needs to be
    // queued.
    f.doc.SetPageSize(CSize(50000, 60000), FALSE);
    EXPECT_EQ(f.doc.m_sizeMedia, CSize(50000, 60000));
    EXPECT_EQ(f.doc.GetPageSize(), CSize(50000, 60000));
    EXPECT_EQ(TopLeft(a), CPoint(500, 1000));
    EXPECT_TRUE(prompter.messages.empty());
}

// For the lower side the box's bottom goes to y 0, so a box 1000 high has its top at -1000.
// Keeping x leaves it at 500 instead of 0.
TEST(VantreliaDoc, MoveObjectsToOrigin)
{
    struct Case {
        const char* name;
        bool lower;
        bool keepX;
        CPoint expected;
    };
    const Case cases[] = {
        {"to the top-left corner", false, false, CPoint(0, 0)},
        {"keeping x", false, true, CPoint(500, 0)},
        {"bottom on the origin line", true, false, CPoint(0, -1000)},
    };
    for (const Case& c : cases) {
        CDocFixture f;
        CDrawObject* a = f.Add(NewBox(500, 3000, 1000, 1000));
        // Counted relative to the fixture, which may already hold entries.
        const std::size_t entries = f.doc.m_undoList.size();
        f.doc.MoveObjectsToOrigin(&f.Page(), c.lower, c.keepX, TRUE);
        EXPECT_EQ(TopLeft(a), c.expected) << c.name;
        // The whole move is one entry, so a single undo brings the box back to (500, 3000).
        EXPECT_EQ(f.doc.m_undoList.size(), entries + 1) << c.name;
        f.doc.OnEditUndo();
        EXPECT_EQ(TopLeft(a), CPoint(500, 3000)) << c.name;
    }
}

TEST(VantreliaDoc, MoveToOriginOfAllZeroBoundsDoesNothing)
{
    CDocFixture f;
    CDrawObjectList list;
    auto* empty = new CDrawObject;  // no polylines: bounds all zero
    f.Page().AddHead(empty);
    // The same object is in the page and in this list, so the list is a mere selection of page
    // objects.
    list.AddTail(empty);
    const std::size_t entries = f.doc.m_undoList.size();
    f.doc.MoveObjectsToOrigin(&list, FALSE, FALSE, TRUE);
    EXPECT_EQ(f.doc.m_undoList.size(), entries);
    // An empty list has no bounds to move either, and must add no undo entry that would undo
    // nothing.
    CDrawObjectList none;
    f.doc.MoveObjectsToOrigin(&none, FALSE, FALSE, TRUE);
    EXPECT_EQ(f.doc.m_undoList.size(), entries);
}

// Removing takes an object off the page but keeps it with the document, where undo can still find
// it. Deleting drops it for good, so the undo entries must stop naming it as well.
TEST(VantreliaDoc, RemoveAndDeleteObjects)
{
    CDocFixture f;
    CDrawObject* a = f.Add(NewBox(0, 0, 100, 100));
    CDrawObject* b = f.Add(NewBox(200, 0, 100, 100));
    CDrawObject* c = f.Add(NewBox(400, 0, 100, 100));
    f.view.SelectObject(a);
    f.view.SelectObject(b);

    // The view's selection is the list walked, and each hint shrinks it.
    f.doc.RemoveObjects(&f.view.selection);
    EXPECT_EQ(f.PageObjects(), (std::vector<CDrawObject*>{c}));
    EXPECT_TRUE(f.view.selection.IsEmpty());
    EXPECT_TRUE(f.doc.m_removedObjects.Contains(a));
    EXPECT_TRUE(f.doc.m_removedObjects.Contains(b));
    f.doc.RemoveObject(a);  // once more: still kept once
    EXPECT_EQ(f.doc.m_removedObjects.GetCount(), 2);

    // After this call c is used only as an address to compare and is not followed.
    f.doc.DeleteObject(c);
    EXPECT_TRUE(f.Page().IsEmpty());
    ASSERT_FALSE(f.view.hints.empty());
    EXPECT_EQ(f.view.hints.back(), (std::pair<long, CObject*>{kHintObjectLeft, c}));
    CUndoFile::ObjectVector named;
    // A leftover address in one of these entries would be put back on the page by a later undo.
    for (CUndoFile* entry : f.doc.m_undoList) {
        entry->GetPageObjects(named);
        EXPECT_EQ(std::count(named.begin(), named.end(), c), 0);
    }
}

TEST(VantreliaDoc, ObjectsDestroyedElsewhereLeaveTheDocument)
{
    CDocFixture f;
    CDrawObject* a = f.Add(NewBox(0, 0, 100, 100));
    delete a;  // still naming the document: it detaches itself
    EXPECT_TRUE(f.Page().IsEmpty());
    // The undo must not bring the destroyed object back, so the entries have to have dropped its
    // address too.
    f.doc.OnEditUndo();
    EXPECT_TRUE(f.Page().IsEmpty());
}

TEST(VantreliaDoc, ClearPagesDeletesPagesAndKeptObjects)
{
    CDocFixture f;
    f.Add(NewBox(0, 0, 100, 100));
    CDrawObject* b = f.Add(NewBox(200, 0, 100, 100));
    f.doc.RemoveObject(b);
    // Closing the change and undoing it means that ClearPages runs on a document whose undo
    // history has been used, with an object that had been removed.
    f.doc.EndModify(nullptr);
    f.doc.OnEditUndo();
    f.doc.ClearPages();
    EXPECT_EQ(f.doc.m_pages.GetSize(), 0);
    EXPECT_EQ(f.doc.m_pCurPage, nullptr);
    EXPECT_EQ(f.doc.m_nCurPage, -1);
    EXPECT_TRUE(f.doc.m_removedObjects.IsEmpty());
    EXPECT_TRUE(f.doc.m_undoList.empty());
    EXPECT_TRUE(f.doc.m_redoList.empty());
}

// The two pending lists end differently: a waiting curve goes to the head of the page and is tied
// to the document, while a waiting text disappears without reaching the page.
TEST(VantreliaDoc, FreePendingObjects)
{
    CDocFixture f;
    CDrawObject* existing = f.Add(NewBox(0, 0, 100, 100));
    auto* text = NewBox(0, 0, 50, 50);
    text->m_pDocument = &f.doc;
    f.doc.m_pendingTexts.AddTail(text);
    auto* curve = NewBox(10, 10, 50, 50);
    // A null entry in the list has to be skipped; the curve behind it must still arrive.
    f.doc.m_pendingCurves.AddTail(static_cast<CObject*>(nullptr));
    f.doc.m_pendingCurves.AddTail(curve);
    f.doc.FreePendingObjects();
    EXPECT_TRUE(f.doc.m_pendingTexts.IsEmpty());
    EXPECT_TRUE(f.doc.m_pendingCurves.IsEmpty());
    EXPECT_EQ(f.PageObjects(), (std::vector<CDrawObject*>{curve, existing}));
    EXPECT_EQ(curve->m_pDocument, &f.doc);
}

TEST(VantreliaDoc, ReloadPicturesUsesTheSheetColourAndDensity)
{
    CAppSettings settings;
    settings.m_crSheet = RGB(1, 2, 3);
    settings.m_nPictureDensity = 42;
    CDocFixture f;
    f.doc.SetPreferences(&settings);
    auto* picture = new CScriptedObject(-1, true, true);
    f.Page().AddHead(picture);
    // The box is no picture, so the builder must not be called for it.
    f.Page().AddHead(NewBox(0, 0, 10, 10));
    std::vector<std::tuple<CDrawObject*, COLORREF, int>> built;
    // Replaces the real builder and notes its arguments, so no image data is needed.
    f.doc.m_buildPictureDisplay = [&](CDrawObject* o, COLORREF colour, int density) {
        built.emplace_back(o, colour, density);
    };
    f.doc.ReloadPictures();
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0], std::make_tuple(static_cast<CDrawObject*>(picture), RGB(1, 2, 3), 42));
    EXPECT_EQ(f.view.hints.back().first, kHintSheetSettings);
}

namespace {

// A document whose file reading is scripted: each read runs the next step
// on the document the file is read into.
class CScriptedReadDoc : public CVantreliaDoc {
public:
    // One step per expected read, in order; a step fills the document it is given and returns
    // whether the read succeeded.
    std::vector<std::function<BOOL(CVantreliaDoc&)>> reads;
    int readCount = 0;

protected:
    BOOL ReadDocumentFile(const std::string&, CVantreliaDoc& aside) override
    {
        // Mimics a file of another version, so a test can see that opening sets the global back to
        // 140 on success and on failure.
        g_nDocVersion = 100;
        const std::size_t step = static_cast<std::size_t>(readCount++);
        // A read beyond the script fails, but it is still counted in readCount.
        return step < reads.size() ? reads[step](aside) : FALSE;
    }
};

// Builds a page of 1000 by 2000 with one box. With withNull it also holds a null entry, which
// stands for an object that could not be read, while the read itself still reports success.
BOOL ReadOnePage(CVantreliaDoc& doc, bool withNull)
{
    auto* page = new CDrawPage(1000, 2000);
    page->m_objects.AddTail(NewBox(0, 0, 10, 10));
    if (withNull) page->m_objects.AddTail(static_cast<CObject*>(nullptr));
    doc.m_pages.Add(page);
    doc.m_pCurPage = page;
    doc.m_nCurPage = 0;
    return TRUE;
}

}  // namespace

TEST(VantreliaDoc, OpenGivesOneUndoEntryAndAnUnmodifiedDocument)
{
    CScriptedReadDoc doc;
    doc.m_sizeMedia = CSize(1000, 2000);
    doc.reads.push_back([](CVantreliaDoc& d) { return ReadOnePage(d, false); });
    EXPECT_TRUE(doc.OnOpenDocument("any.vnl"));
    EXPECT_EQ(doc.m_undoList.size(), 1u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_nCurPage, 0);
    EXPECT_EQ(g_nDocVersion, 140);
}

TEST(VantreliaDoc, OpenTakesThePageSizeAsTheMediaSize)
{
    CScriptedReadDoc doc;
    // Differs from the page that is read, so the size after opening has to come from the page.
    doc.m_sizeMedia = CSize(5, 5);
    doc.reads.push_back([](CVantreliaDoc& d) { return ReadOnePage(d, false); });
    EXPECT_TRUE(doc.OnOpenDocument("any.vnl"));
    EXPECT_EQ(doc.m_sizeMedia, CSize(1000, 2000));
}

// No reads are scripted, so the first one fails without asking for a retry. The document still
// ends with one usable page, and its views are told to redraw everything.
TEST(VantreliaDoc, FailedOpenLeavesOnePage)
{
    CScriptedReadDoc doc;
    doc.m_sizeMedia = CSize(1000, 2000);
    CFakeDocView view;
    doc.AddView(&view);
    EXPECT_FALSE(doc.OnOpenDocument("any.vnl"));
    ASSERT_EQ(doc.m_pages.GetSize(), 1);
    EXPECT_EQ(doc.m_pCurPage, doc.m_pages[0]);
    EXPECT_EQ(g_nDocVersion, 140);
    ASSERT_FALSE(view.hints.empty());
    EXPECT_EQ(view.hints.back().first, kHintAll);
    // The view is destroyed before the document, so it has to be detached while both exist.
    doc.RemoveView(&view);
}

TEST(VantreliaDoc, OpenRetriesOnceInTheSecondLayout)
{
    // The first read fails and asks for the retry; the second succeeds.
    CScriptedReadDoc doc;
    doc.reads.push_back([](CVantreliaDoc& d) {
        // Set on the document being read into; the open must take it from there and clear its own
        // flag when done.
        d.m_bLoadRetry = 1;
        return FALSE;
    });
    doc.reads.push_back([](CVantreliaDoc& d) { return ReadOnePage(d, false); });
    EXPECT_TRUE(doc.OnOpenDocument("any.vnl"));
    EXPECT_EQ(doc.readCount, 2);
    EXPECT_EQ(doc.m_bLoadRetry, 0);

    // A page with a lost object is read once more in the second layout,
    // whose outcome decides.
    CScriptedReadDoc found;
    // This read reports success and sets no retry flag, so the null entry alone causes the second
    // read.
    found.reads.push_back([](CVantreliaDoc& d) { return ReadOnePage(d, true); });
    found.reads.push_back([](CVantreliaDoc& d) { return ReadOnePage(d, false); });
    EXPECT_TRUE(found.OnOpenDocument("any.vnl"));
    EXPECT_EQ(found.readCount, 2);
    EXPECT_EQ(found.m_bLoadRetry, 0);
    ASSERT_NE(found.m_pCurPage, nullptr);
    // A null position means that no null entry is in the list.
    EXPECT_EQ(found.m_pCurPage->m_objects.Find(nullptr), nullptr);

    // When the second layout loses objects too, the open fails and the
    // document keeps what it had.
    CScriptedReadDoc lost;
    lost.m_sizeMedia = CSize(1000, 2000);
    lost.OnNewDocument();
    CDrawCurve* kept = NewBox(0, 0, 5, 5);
    // The object is tied to the document before it is added, as a page object of a real document
    // would be.
    kept->m_pDocument = &lost;
    lost.m_pCurPage->AddObject(kept, FALSE);
    lost.reads.push_back([](CVantreliaDoc& d) { return ReadOnePage(d, true); });
    lost.reads.push_back([](CVantreliaDoc& d) { return ReadOnePage(d, true); });
    // A third step stands ready, but the count of 2 below shows that there is one retry and no
    // more.
    lost.reads.push_back([](CVantreliaDoc& d) { return ReadOnePage(d, true); });
    EXPECT_FALSE(lost.OnOpenDocument("any.vnl"));
    EXPECT_EQ(lost.readCount, 2);
    EXPECT_EQ(lost.m_bLoadRetry, 0);
    EXPECT_EQ(g_nDocVersion, 140);
    ASSERT_EQ(lost.m_pCurPage->m_objects.GetCount(), 1);
    // The same object is still there, so the failed read did not touch the pages the document had.
    EXPECT_EQ(lost.m_pCurPage->m_objects.GetHeadObject(), kept);
}
