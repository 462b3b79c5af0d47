/*
 * Checks that text objects keep their layout and look through saving, reopening, undo and
 * conversion to curves. Most tests build texts in one document, save them to a temporary folder
 * and read them into a second one, then compare positions, outlines or whole files. For a missing
 * font, a private font is present just while the first document is built and saved; the scripted
 * answer to the replace-font question must be queued before the file is read, because reading asks
 * it.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/ReplaceFontDlg.h"
#include "app/document/VantreliaDoc.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawText.h"
#include "platform/DocVersion.h"
#include "platform/Prompter.h"
#include "tests/TestFonts.h"
#include "tests/app/FileTestView.h"

namespace {

using Answer = CScriptedReplaceFont::Answer;

// The character positions of every text of every page, in page order.
std::vector<CPoint> TextPositions(CVantreliaDoc& doc)
{
    // Positions of all texts run together without separators, so a comparison covers their order
    // and total number but not where one text ends and the next begins.
    std::vector<CPoint> out;
    for (int i = 0; i < static_cast<int>(doc.m_pages.GetSize()); ++i) {
        const CDrawObjectList& list = doc.m_pages[i]->m_objects;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            CDrawObject* o = list.GetNextObject(pos);
            if (!o->IsKindOf(RUNTIME_CLASS(CDrawText))) continue;
            for (const CTextPolylineChar& c : static_cast<CDrawText*>(o)->GetChars()) out.push_back(c.m_ptPos);
        }
    }
    return out;
}

class DocumentTextTest : public CFontTestBase {
protected:
    void SetUp() override
    {
        CFontTestBase::SetUp();
        RegisterDrawingClasses();
        // The document version is state outside the fixture, so it is reset before either document
        // is started anew.
        ResetDocVersion();
        for (CVantreliaDoc* d : {&doc, &other}) {
            d->AddView(&view);
            ASSERT_TRUE(d->OnNewDocument());
        }
    }
    void TearDown() override
    {
        doc.RemoveView(&view);
        other.RemoveView(&view);
        CFontTestBase::TearDown();
    }

    // A text of the document in `face` at 1000 x 1000 units, on `page`.
    CDrawText* AddText(CVantreliaDoc& d, CDrawPage* page, const std::string& face, const std::string& text,
                       BOOL back = FALSE)
    {
        // EXPECT is used because a fatal ASSERT cannot return from a function that has a result.
        // The font comes from the document that will own the text.
        CBoldTTFont* font = d.GetFont(face, kFontTrueType);
        EXPECT_NE(font, nullptr);
        auto* t = new CDrawText(nullptr, 0, CRect(10000, 20000, 60000, 30000), font, 0);
        t->m_pDocument = &d;
        t->SetTextParts(text.c_str(), nullptr, nullptr);
        t->Layout(0);
        // With back TRUE the text goes to the tail of the page's list, otherwise to the head,
        // which is the front. Tests count on this order after reopening.
        page->AddObject(t, back);
        return t;
    }
    CDrawCurve* AddCurve(CVantreliaDoc& d, CDrawPage* page)
    {
        // An open path of two points is enough here: the curve just serves as a neighbour that
        // shows whether the list order is kept. It is added at the back.
        CBezierPoint path;
        path.Add(CBezierSegment(CPoint(0, 0)));
        path.Add(CBezierSegment(CPoint(5000, 5000)));
        auto* c = new CDrawCurve(path, nullptr);
        c->m_pDocument = &d;
        page->AddObject(c, TRUE);
        return c;
    }
    std::vector<BYTE> Save(CVantreliaDoc& d, const std::string& name)
    {
        const std::string path = folder.Path(name);
        // Returns the bytes of the file written, so that a test can compare two saves directly.
        EXPECT_TRUE(d.OnSaveDocument(path));
        return ReadBytes(path);
    }

    // The two documents are declared last and so destroyed first, before the view and the scripted
    // dialogs. The runner and the prompter scope likewise go before the scripts they refer to.
    CTempFolder folder;
    CScriptedReplaceFont script;
    CScopedReplaceFontRunner runner{script};
    ScriptedPrompter prompter;
    ScopedPrompter prompterScope{prompter};
    CFileTestView view;
    CVantreliaDoc doc;
    CVantreliaDoc other;
};

}  // namespace

TEST_F(DocumentTextTest, StraightCurvedAndBoldTextsSaveReopenAndSaveAgainAlike)
{
    CDrawPage* page = doc.m_pCurPage;
    AddText(doc, page, "DejaVu Sans", "Straight\rtext");
    CDrawText* curved = AddText(doc, page, "DejaVu Serif", "On a curve");
    curved->SetTextOnCurve(TRUE);
    curved->m_nPlacement = kTextOnCurveCenter;
    ASSERT_TRUE(curved->Layout(0));
    CDrawText* bold = AddText(doc, page, "DejaVu Sans", "Bold");
    bold->SetBoldAmount(kTextBoldAmount);
    bold->m_nAlignment = kTextAlignCenter;
    // Layout runs again after bold and alignment are set, so that the positions and bounds taken
    // below belong to the final settings.
    ASSERT_TRUE(bold->Layout(0));
    const std::vector<CPoint> positions = TextPositions(doc);
    const CRect boldBounds = bold->m_pPolylines->GetBoundRect();

    const std::vector<BYTE> first = Save(doc, "texts.vnl");
    ASSERT_TRUE(other.OnOpenDocument(folder.Path("texts.vnl")));
    EXPECT_TRUE(script.questions.empty());
    EXPECT_EQ(TextPositions(other), positions);
    ASSERT_EQ(other.m_pCurPage->m_objects.GetCount(), 3);
    // The bold text comes back first (the head is the front), thickened alike.
    auto* boldBack = static_cast<CDrawText*>(other.m_pCurPage->m_objects.GetHeadObject());
    EXPECT_EQ(boldBack->m_nBoldAmount, kTextBoldAmount);
    EXPECT_EQ(boldBack->m_pPolylines->GetBoundRect(), boldBounds);
    // Saving what was read must give the same bytes, which also catches lost or altered fields
    // that the checks above do not look at.
    EXPECT_EQ(Save(other, "again.vnl"), first);
}

// The points of an object's flattened polylines, the base curve's after them.
std::vector<std::vector<CPoint>> Drawn(CDrawObject* o)
{
    // An empty entry closes each part that has polylines. Two outlines in the text and one in its
    // curve give five entries: two, empty, one, empty. An outline that moved from text to curve
    // would therefore not compare equal.
    std::vector<std::vector<CPoint>> out;
    for (CDrawObject* part : {o, static_cast<CDrawObject*>(o->GetCurve())}) {
        if (part == nullptr || part->m_pPolylines == nullptr) continue;
        for (int i = 0; i < part->m_pPolylines->GetSize(); ++i) out.push_back(part->m_pPolylines->GetAt(i)->Vector());
        out.emplace_back();
    }
    return out;
}

TEST_F(DocumentTextTest, TextsOnCurvesReadBackDrawnAlike)
{
    CDrawPage* page = doc.m_pCurPage;
    CDrawText* wide = AddText(doc, page, "DejaVu Serif", "Stretched along");
    wide->SetTextOnCurve(TRUE);
    wide->m_dScaleX *= 1.5;
    wide->RecalcAspect();
    wide->m_nAlignment = kTextAlignCenter;
    ASSERT_TRUE(wide->Layout(0));
    CDrawText* bold = AddText(doc, page, "DejaVu Sans", "Bold\ron top");
    bold->SetTextOnCurve(TRUE);
    bold->m_nPlacement = kTextOnCurveTop;
    bold->SetBoldAmount(kTextBoldAmount);
    ASSERT_TRUE(bold->Layout(0));
    std::vector<std::vector<std::vector<CPoint>>> drawn;
    std::vector<CRect> bounds;
    // The bold text was added last and stands at the head, so this order matches the walk from
    // head to tail over the reopened page.
    for (CDrawObject* o : {static_cast<CDrawObject*>(bold), static_cast<CDrawObject*>(wide)}) {
        // Without this check a base curve with no polylines on either side would compare equal and
        // prove nothing.
        ASSERT_GT(o->GetCurve()->m_pPolylines->GetSize(), 0);
        drawn.push_back(Drawn(o));
        bounds.push_back(o->GetBoundRect());
    }

    const std::vector<BYTE> first = Save(doc, "curves.vnl");
    ASSERT_TRUE(other.OnOpenDocument(folder.Path("curves.vnl")));
    ASSERT_EQ(other.m_pCurPage->m_objects.GetCount(), 2);
    int i = 0;
    const CDrawObjectList& read = other.m_pCurPage->m_objects;
    for (POSITION pos = read.GetHeadPosition(); pos != nullptr;) {
        CDrawObject* o = read.GetNextObject(pos);
        ASSERT_TRUE(o->IsKindOf(RUNTIME_CLASS(CDrawText)));
        ASSERT_NE(o->GetCurve(), nullptr);
        EXPECT_EQ(Drawn(o), drawn[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(o->GetBoundRect(), bounds[static_cast<std::size_t>(i)]) << i;
        ++i;
    }
    EXPECT_EQ(Save(other, "again.vnl"), first);
}

TEST_F(DocumentTextTest, MissingFontConvertedToShapesLeavesACurveInTheTextsPlace)
{
    CDrawPage* second = new CDrawPage(doc.m_sizeMedia.cx, doc.m_sizeMedia.cy);
    // The current page stays the first one, so the replacement has to find the text on a page that
    // is not current.
    doc.m_pages.Add(second);
    std::vector<BYTE> saved;
    CRect stored;
    double scaleY = 0;
    {
        CPrivateFontFile file(SimpleTestFont("Vantrelia Gone"));
        AddCurve(doc, second);
        // All three objects go to the back in turn, which puts the text at index 1 between two
        // curves.
        CDrawText* text = AddText(doc, second, "Vantrelia Gone", "AVA", TRUE);
        AddCurve(doc, second);
        text->SetBoldAmount(kTextBoldAmount);
        ASSERT_TRUE(text->Layout(0));
        // Built from the outline without the bold thickening, this curve gives the bounds that the
        // converted, thickened one is measured against.
        CDrawCurve plain(text->m_outline, text);
        stored = plain.m_pPolylines->GetBoundRect();
        scaleY = text->m_dScaleY;
        saved = Save(doc, "gone.vnl");
    }
    // OK with kConvertToShapes turns the text into a curve, so no replacement face is named.
    script.Queue(Answer{IDOK, CReplaceFontDlg::kConvertToShapes, "", 0});
    ASSERT_TRUE(other.OnOpenDocument(folder.Path("gone.vnl")));
    ASSERT_EQ(script.questions.size(), 1u);
    EXPECT_EQ(script.questions[0].missing, "Vantrelia Gone");
    EXPECT_EQ(other.m_pendingTexts.GetCount(), 0);
    EXPECT_EQ(other.m_pendingCurves.GetCount(), 0);

    // Page 1 stays empty; on page 2 the curve sits between the other two.
    ASSERT_EQ(other.m_pages.GetSize(), 2);
    EXPECT_TRUE(other.m_pages[0]->m_objects.IsEmpty());
    const CDrawObjectList& list = other.m_pages[1]->m_objects;
    ASSERT_EQ(list.GetCount(), 3);
    POSITION pos = list.FindIndex(1);
    CDrawObject* middle = list.GetObjectAt(pos);
    ASSERT_TRUE(middle->IsKindOf(RUNTIME_CLASS(CDrawCurve)));
    EXPECT_EQ(middle->m_pDocument, &other);
    // Thickened at |em x bold x scale y / 32000| of the default font.
    CBoldTTFont* fallback = other.GetDefaultFont();
    ASSERT_NE(fallback, nullptr);
    // For example, an em of 2048, a bold amount of 500 and a scale of 1 would give 2048 x 500 /
    // 32000 = 32 units on a side.
    const double d = fallback->m_nEmHeight * static_cast<double>(kTextBoldAmount) * scaleY / 32000.0;
    // The growth must be well above the tolerance of 2 below, or a curve that was not thickened
    // could pass.
    ASSERT_GT(d, 10);
    const CRect r = middle->m_pPolylines->GetBoundRect();
    EXPECT_NEAR(stored.left - r.left, d, 2);
    EXPECT_NEAR(r.right - stored.right, d, 2);
    EXPECT_NEAR(r.bottom - stored.bottom, d, 2);
}

TEST_F(DocumentTextTest, MissingFontReplacedLaysTheTextOutInTheChosenFace)
{
    {
        CPrivateFontFile file(SimpleTestFont("Vantrelia Gone"));
        AddText(doc, doc.m_pCurPage, "Vantrelia Gone", "AV");
        Save(doc, "replace.vnl");
    }
    script.Queue(Answer{IDOK, CReplaceFontDlg::kReplace, "DejaVu Sans", 0});
    ASSERT_TRUE(other.OnOpenDocument(folder.Path("replace.vnl")));
    ASSERT_EQ(other.m_pCurPage->m_objects.GetCount(), 1);
    auto* text = static_cast<CDrawText*>(other.m_pCurPage->m_objects.GetHeadObject());
    ASSERT_TRUE(text->IsKindOf(RUNTIME_CLASS(CDrawText)));
    std::string face;
    text->GetFont()->GetFontName(face, nullptr);
    EXPECT_EQ(face, "DejaVu Sans");
    EXPECT_FALSE(text->m_bFontMissing);
    EXPECT_EQ(text->GetText(), "AV");
    // The second character stands at the advance of the pair A, V in the new face, so the text was
    // laid out again and did not keep the stored positions.
    EXPECT_EQ(text->GetChars()[1].m_ptPos.x, text->GetFont()->GetAdvance('A', 'V').x);
}

TEST_F(DocumentTextTest, InsertSwapsPendingTextsForTheirCurvesInTheListRead)
{
    {
        CPrivateFontFile file(SimpleTestFont("Vantrelia Gone"));
        AddCurve(doc, doc.m_pCurPage);
        AddText(doc, doc.m_pCurPage, "Vantrelia Gone", "A", TRUE);
        Save(doc, "symbol.vnl");
    }
    script.Queue(Answer{IDOK, CReplaceFontDlg::kConvertToShapes, "", 0});
    // The objects go into the caller's list instead of a page, so the exchange of text for curve
    // has to happen in that list.
    CDrawObjectList read;
    ASSERT_TRUE(other.LoadObjectsFromFile(folder.Path("symbol.vnl"), &read));
    EXPECT_EQ(other.m_pendingTexts.GetCount(), 0);
    EXPECT_EQ(other.m_pendingCurves.GetCount(), 0);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_TRUE(read.GetTailObject()->IsKindOf(RUNTIME_CLASS(CDrawCurve)));
    // IsKindOf also accepts derived classes, so this second check makes sure that the object is
    // not still a text.
    EXPECT_FALSE(read.GetTailObject()->IsKindOf(RUNTIME_CLASS(CDrawText)));
    for (POSITION pos = read.GetHeadPosition(); pos != nullptr;) {
        CDrawObject* o = read.GetNextObject(pos);
        // The test owns the objects read. The owner is cleared so that the deletion does not
        // involve the document, and pos has already moved past the object.
        o->m_pDocument = nullptr;
        delete o;
    }
}

TEST_F(DocumentTextTest, UndoRestoresATextThroughItsRecord)
{
    CDrawText* text = AddText(doc, doc.m_pCurPage, "DejaVu Sans", "Undo");
    // AddText makes no history entry, so this records the page with the text on it. BeginModify
    // then renews that entry with the text's state, and the EndModify after the change adds the
    // step to undo.
    doc.EndModify(nullptr);
    doc.BeginModify(text);
    text->SetTextParts("Changed", nullptr, nullptr);
    text->m_nAlignment = kTextAlignRight;
    ASSERT_TRUE(text->Layout(0));
    doc.EndModify(text);
    doc.OnEditUndo();
    // Undo writes the old state back into the same object, so the pointer stays valid. The font is
    // found without a question.
    EXPECT_EQ(text->GetText(), "Undo");
    EXPECT_EQ(text->m_nAlignment, kTextAlignLeft);
    EXPECT_TRUE(script.questions.empty());
    doc.OnEditRedo();
    EXPECT_EQ(text->GetText(), "Changed");
}

TEST_F(DocumentTextTest, ConvertToPolylineReplacesTheText)
{
    CDrawText* text = AddText(doc, doc.m_pCurPage, "DejaVu Sans", "Cut");
    doc.EndModify(nullptr);
    // The bounds are copied before the command, since the text leaves the page and the new curve
    // must cover the same area.
    const CRect bounds = text->m_pPolylines->GetBoundRect();
    ASSERT_TRUE(text->IsCommandEnabled(32880));
    ASSERT_TRUE(text->OnCommand(32880));
    ASSERT_EQ(doc.m_pCurPage->m_objects.GetCount(), 1);
    CDrawObject* curve = doc.m_pCurPage->m_objects.GetHeadObject();
    EXPECT_TRUE(curve->IsKindOf(RUNTIME_CLASS(CDrawCurve)));
    EXPECT_EQ(curve->m_pPolylines->GetBoundRect(), bounds);
    // The text is kept among the removed objects and not deleted, as undo brings back the same
    // object.
    EXPECT_TRUE(doc.m_removedObjects.Contains(text));
}
