#include <gtest/gtest.h>

#include "tests/app/DocTestSupport.h"
#include "app/document/UndoFile.h"

namespace {

// Counts its own destruction, to see which objects the document deletes.
class CCountedBox : public CDrawCurve {
public:
    CCountedBox(int x, int y, int* deaths)
        : CDrawCurve(Path({Node(x, y), Node(x + 100, y), Node(x + 100, y + 100), Node(x, y + 100)}, true), nullptr),
          m_deaths(deaths)
    {
    }
    ~CCountedBox() override { ++*m_deaths; }

private:
    int* m_deaths;
};

CPoint TopLeft(const CDrawObject* o) { return o->GetBoundRect().TopLeft(); }

void Move(CVantreliaDoc& doc, CDrawObject* o, int dx, int dy)
{
    doc.BeginModify(o);
    CSize applied;
    o->MoveBy(applied, dx, dy);
    doc.EndModify(o);
}

}  // namespace

TEST(DocumentUndo, NewDocumentStartsWithOneEntryAndNothingToUndo)
{
    CDocFixture f;
    EXPECT_EQ(f.doc.m_undoList.size(), 1u);
    EXPECT_TRUE(f.doc.m_redoList.empty());
    EXPECT_FALSE(f.doc.IsModified());
    CCmdUIState undo, redo;
    f.doc.OnUpdateEditUndo(undo);
    f.doc.OnUpdateEditRedo(redo);
    EXPECT_FALSE(undo.enabled);
    EXPECT_FALSE(redo.enabled);
    f.doc.OnEditUndo();
    EXPECT_EQ(f.doc.m_undoList.size(), 1u);
    EXPECT_TRUE(f.doc.m_redoList.empty());
}

TEST(DocumentUndo, OneStepPerBracket)
{
    CDocFixture f;
    CDrawObject* a = f.Add(NewBox(0, 0, 1000, 1000));
    EXPECT_EQ(f.doc.m_undoList.size(), 2u);
    EXPECT_TRUE(f.doc.IsModified());
    // A begin bracket replaces the head; the end bracket adds the step.
    Move(f.doc, a, 10, 0);
    EXPECT_EQ(f.doc.m_undoList.size(), 3u);
    CDrawObjectList list;
    list.AddTail(a);
    f.doc.BeginModifyList(&list);
    EXPECT_EQ(f.doc.m_undoList.size(), 3u);
    f.doc.EndModifyList(&list);
    EXPECT_EQ(f.doc.m_undoList.size(), 4u);
}

TEST(DocumentUndo, UndoAndRedoRestoreObjectStates)
{
    CDocFixture f;
    CDrawObject* a = f.Add(NewBox(0, 0, 1000, 1000));
    Move(f.doc, a, 500, 0);
    Move(f.doc, a, 0, 700);
    EXPECT_EQ(TopLeft(a), CPoint(500, 700));

    f.doc.OnEditUndo();
    EXPECT_EQ(TopLeft(a), CPoint(500, 0));
    f.doc.OnEditUndo();
    EXPECT_EQ(TopLeft(a), CPoint(0, 0));
    EXPECT_EQ(f.doc.m_redoList.size(), 2u);
    f.doc.OnEditRedo();
    EXPECT_EQ(TopLeft(a), CPoint(500, 0));
    f.doc.OnEditRedo();
    EXPECT_EQ(TopLeft(a), CPoint(500, 700));
    EXPECT_TRUE(f.doc.m_redoList.empty());
    EXPECT_GT(f.view.invalidations, 0);
}

TEST(DocumentUndo, UndoRestoresPageAndSelection)
{
    CDocFixture f;
    CDrawObject* a = f.Add(NewBox(0, 0, 1000, 1000));
    f.view.SelectObject(a);
    CDrawObject* b = f.Add(NewBox(2000, 0, 1000, 1000));
    f.view.DeselectObject(nullptr);
    f.view.SelectObject(b);
    f.doc.EndModify(nullptr);

    f.doc.OnEditUndo();  // back to: a and b on the page, a selected
    EXPECT_EQ(f.PageObjects(), (std::vector<CDrawObject*>{b, a}));
    ASSERT_EQ(f.view.selection.GetCount(), 1);
    EXPECT_EQ(f.view.selection.GetHeadObject(), a);

    f.doc.OnEditUndo();  // back to: only a, nothing selected yet
    EXPECT_EQ(f.PageObjects(), (std::vector<CDrawObject*>{a}));
    EXPECT_TRUE(f.doc.m_removedObjects.Contains(b));
    EXPECT_TRUE(f.view.selection.IsEmpty());

    f.doc.OnEditRedo();
    EXPECT_EQ(f.PageObjects(), (std::vector<CDrawObject*>{b, a}));
    EXPECT_FALSE(f.doc.m_removedObjects.Contains(b));
}

TEST(DocumentUndo, DeletedObjectComesBackAsTheSameObject)
{
    CDocFixture f;
    CDrawObject* a = f.Add(NewBox(0, 0, 1000, 1000));
    f.view.SelectObject(a);
    f.doc.EndModify(nullptr);

    f.doc.RemoveObject(a);
    EXPECT_TRUE(f.view.selection.IsEmpty());  // hint 2 reached the view
    f.doc.EndModify(nullptr);
    EXPECT_TRUE(f.Page().IsEmpty());
    EXPECT_TRUE(f.doc.m_removedObjects.Contains(a));

    f.doc.OnEditUndo();
    EXPECT_EQ(f.PageObjects(), (std::vector<CDrawObject*>{a}));
    EXPECT_FALSE(f.doc.m_removedObjects.Contains(a));
    EXPECT_EQ(f.view.selection.GetHeadObject(), a);
}

TEST(DocumentUndo, NewStepClearsRedoAndDeletesObjectsOnlyRedoCouldBringBack)
{
    CDocFixture f;
    int deaths = 0;
    CDrawObject* a = f.Add(NewBox(0, 0, 1000, 1000));
    f.Add(new CCountedBox(5000, 0, &deaths));
    f.doc.OnEditUndo();
    EXPECT_EQ(f.doc.m_redoList.size(), 1u);
    EXPECT_EQ(f.doc.m_removedObjects.GetCount(), 1);
    EXPECT_EQ(deaths, 0);

    Move(f.doc, a, 10, 10);
    EXPECT_TRUE(f.doc.m_redoList.empty());
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(f.doc.m_removedObjects.IsEmpty());
    // The history that is left still undoes.
    f.doc.OnEditUndo();
    EXPECT_EQ(TopLeft(a), CPoint(0, 0));
}

// A full history of small entries must stay small: entries grow with what
// they hold, not in half-megabyte steps.
TEST(DocumentUndo, TrimLimits)
{
    struct Case {
        const char* name;
        int pushes;  // end brackets after the first entry
        std::size_t expected;
    };
    const Case cases[] = {
        {"32016 entries stay", CVantreliaDoc::kUndoTrimAbove - 1, 32016},
        {"32017 entries are cut to 32000", CVantreliaDoc::kUndoTrimAbove, 32000},
    };
    for (const Case& c : cases) {
        CDocFixture f;
        for (int i = 0; i < c.pushes; ++i) f.doc.EndModify(nullptr);
        EXPECT_EQ(f.doc.m_undoList.size(), c.expected) << c.name;
    }
}

TEST(DocumentUndo, TrimKeepsTheNewestEntries)
{
    CDocFixture f;
    for (int i = 0; i < 5; ++i) f.doc.EndModify(nullptr);
    CUndoFile* newest = f.doc.m_undoList.front();
    f.doc.OnEditUndo();
    f.doc.TrimUndo(2);
    EXPECT_EQ(f.doc.m_undoList.size(), 2u);
    EXPECT_EQ(f.doc.m_redoList.size(), 1u);
    EXPECT_EQ(f.doc.m_redoList.front(), newest);
    f.doc.TrimUndo(0);
    EXPECT_TRUE(f.doc.m_undoList.empty());
    EXPECT_TRUE(f.doc.m_redoList.empty());
}

TEST(DocumentUndo, CancelModifyOnlyTakesBackAnEndBracket)
{
    CDocFixture f;
    f.doc.CancelModify();  // one entry: nothing to drop
    EXPECT_EQ(f.doc.m_undoList.size(), 1u);

    CDrawObject* a = f.Add(NewBox(0, 0, 1000, 1000));
    f.doc.CancelModify();  // the end bracket's entry goes
    EXPECT_EQ(f.doc.m_undoList.size(), 1u);

    f.doc.EndModify(a);
    f.doc.BeginModify(a);
    CUndoFile* present = f.doc.m_undoList.front();
    f.doc.CancelModify();  // after a begin bracket the head is the present
    EXPECT_EQ(f.doc.m_undoList.size(), 2u);
    EXPECT_EQ(f.doc.m_undoList.front(), present);
}

TEST(DocumentUndo, BeginWithoutObjectKeepsTheStatesARedoNeeds)
{
    CDocFixture f;
    CDrawObject* a = f.Add(NewBox(0, 0, 1000, 1000));
    Move(f.doc, a, 300, 0);
    // A bracket around a change of the page alone.
    f.doc.BeginModify(nullptr);
    CDrawObject* b = f.Add(NewBox(5000, 0, 1000, 1000));
    (void)b;

    f.doc.OnEditUndo();
    f.doc.OnEditUndo();
    EXPECT_EQ(TopLeft(a), CPoint(0, 0));
    f.doc.OnEditRedo();
    EXPECT_EQ(TopLeft(a), CPoint(300, 0));
}

TEST(DocumentUndo, NodeEditingSurvivesARestoreOfASingleSelection)
{
    CDocFixture f;
    auto* curve = static_cast<CDrawCurve*>(f.Add(NewBox(0, 0, 1000, 1000)));
    curve->SetSelectionMode(2, kCurveEditNodes);
    f.view.SelectObject(curve);
    f.doc.EndModify(nullptr);
    Move(f.doc, curve, 50, 0);

    f.doc.OnEditUndo();
    EXPECT_EQ(curve->GetEditMode(), kCurveEditNodes);
    EXPECT_EQ(curve->m_nSelectionMode, 2);
    EXPECT_EQ(f.view.selection.GetHeadObject(), curve);
}

TEST(DocumentUndo, RestoreNeverFollowsAnAddressTheDocumentDoesNotKnow)
{
    CDocFixture f;
    CDrawObject* a = f.Add(NewBox(0, 0, 1000, 1000));
    CDrawObject* b = f.Add(NewBox(3000, 0, 1000, 1000));
    f.doc.EndModify(nullptr);
    // A list deletes b without telling the document (its owner cleared first).
    CDrawObjectList doomed;
    doomed.AddTail(b);
    f.Page().DeleteObjects(&doomed);
    f.doc.EndModify(nullptr);

    f.doc.OnEditUndo();  // the entry names b, which no longer exists
    EXPECT_EQ(f.PageObjects(), (std::vector<CDrawObject*>{a}));
}

TEST(DocumentUndo, RestoreWorksOnTheEntrysOwnPage)
{
    CDocFixture f;
    CDrawObject* a = f.Add(NewBox(0, 0, 1000, 1000));
    auto* second = new CDrawPage(100000, 200000);
    f.doc.m_pages.Add(second);
    f.doc.m_pCurPage = second;
    f.doc.m_nCurPage = 1;
    f.doc.EndModify(nullptr);
    CDrawObject* b = f.Add(NewBox(0, 0, 1000, 1000));
    // The user goes back to the first page, then undoes the step of the second.
    f.doc.m_pCurPage = f.doc.m_pages[0];
    f.doc.m_nCurPage = 0;

    f.doc.OnEditUndo();
    EXPECT_EQ(f.doc.m_nCurPage, 1);
    EXPECT_EQ(f.doc.m_pCurPage, second);
    EXPECT_TRUE(second->m_objects.IsEmpty());
    EXPECT_TRUE(f.doc.m_removedObjects.Contains(b));
    ASSERT_EQ(f.doc.m_pages[0]->m_objects.GetCount(), 1);
    EXPECT_EQ(f.doc.m_pages[0]->m_objects.GetHeadObject(), a);

    // An entry of the first page never pulls the second page's objects over.
    f.doc.OnEditRedo();
    EXPECT_EQ(second->m_objects.GetHeadObject(), b);
    f.doc.OnEditUndo();
    f.doc.OnEditUndo();  // the first page's entry, which names only a
    EXPECT_EQ(f.doc.m_nCurPage, 0);
    EXPECT_EQ(f.doc.m_pages[0]->m_objects.GetHeadObject(), a);
    EXPECT_FALSE(f.doc.m_pages[0]->m_objects.Contains(b));
}

TEST(DocumentUndo, CommandsAreRoutedAndThePanesFollowARestore)
{
    CDocFixture f;
    int selectionChanges = 0;
    f.doc.m_selectionChanged = [&] { ++selectionChanges; };
    CDrawObject* a = f.Add(NewBox(0, 0, 1000, 1000));
    Move(f.doc, a, 100, 0);

    EXPECT_TRUE(f.doc.OnCommand(ID_EDIT_UNDO));
    EXPECT_EQ(TopLeft(a), CPoint(0, 0));
    EXPECT_EQ(selectionChanges, 1);
    EXPECT_TRUE(f.doc.OnCommand(ID_EDIT_REDO));
    EXPECT_EQ(TopLeft(a), CPoint(100, 0));
    EXPECT_EQ(selectionChanges, 2);
    // Import is the document's too (its dialog is cancelled without a desktop);
    // Cutting is the view's.
    EXPECT_TRUE(f.doc.OnCommand(32784));
    EXPECT_FALSE(f.doc.OnCommand(32787));
}
