/*
 * Drives a document's font lookup with scripted answers in place of the replace-font dialog, and
 * compares the fonts it returns, its font list and its stored replacements. The count of questions
 * is the main evidence: it tells an answer the document remembered from one it had to ask for
 * again. A test queues its answers before the call that may ask, since the script is read at that
 * moment. The file tests first save a drawing of two curves that ask for a missing face while
 * loading, then open it with different answers, so the same lookup also runs inside an archive
 * read and its retry.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/ReplaceFontDlg.h"
#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawPage.h"
#include "platform/Archive.h"
#include "platform/DocVersion.h"
#include "platform/FontCatalog.h"
#include "platform/Prompter.h"
#include "tests/TestFonts.h"
#include "tests/app/FileTestView.h"

// A curve whose record asks its document for a font while it is read, as a
// text record does; the font it got is kept for the test.
class CFontAskingCurve : public CDrawCurve {
    // Lets the archive create the curve from the class name in the file. It makes the object with
    // the default constructor and then fills it through Serialize.
    DECLARE_SERIAL(CFontAskingCurve)
public:
    CFontAskingCurve() = default;
    explicit CFontAskingCurve(const CBezierPoint& path) : CDrawCurve(path, nullptr) {}
    // The base record is read first, so the font is asked for with the curve's own data already in
    // place. Saving asks nothing, and without a document on the archive the font stays null.
    void Serialize(CArchive& ar) override
    {
        CDrawCurve::Serialize(ar);
        if (ar.IsLoading()) {
            if (CDrawDocument* doc = GetArchiveDocument(ar)) font = doc->GetFont(face, kFontTrueType);
        }
    }
    // Static and not written to the file: both curves ask for the same face, which is what lets a
    // test see whether the second ask raises a question.
    static inline std::string face = "Vantrelia Missing";
    CBoldTTFont* font = nullptr;
};
IMPLEMENT_SERIAL(CFontAskingCurve, CDrawCurve, VERSIONABLE_SCHEMA | 1)

namespace {

using Answer = CScriptedReplaceFont::Answer;

// Puts a scripted replace-font runner and a scripted prompter in place for each test, so that no
// test waits for a user.
class DocumentFontsTest : public CFontTestBase {
protected:
    // A null font gives an empty name, so a failed lookup shows up as a wrong face instead of a
    // crash.
    std::string FaceOf(CBoldTTFont* font)
    {
        std::string face;
        if (font != nullptr) font->GetFontName(face, nullptr);
        return face;
    }

    // Each script is declared before the scope object that refers to it, so the scope ends first
    // when the members are destroyed in reverse order.
    CScriptedReplaceFont script;
    CScopedReplaceFontRunner runner{script};
    ScriptedPrompter prompter;
    ScopedPrompter prompterScope{prompter};
};

}  // namespace

TEST_F(DocumentFontsTest, ConstructionLoadsTheDefaultFont)
{
    CAppSettings prefs;
    CVantreliaDoc doc(&prefs);
    // No face in the preferences: string 166.
    EXPECT_EQ(prefs.m_strFontName, "Arial");
    // Counted before the first GetDefaultFont call: the constructor itself loaded the font. The
    // same count at the end shows that the call reused it.
    ASSERT_EQ(doc.m_fontList.size(), 1u);
    CBoldTTFont* font = doc.GetDefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(FaceOf(font), "Arial");
    std::string face;
    UINT flags = 0;
    font->GetFontName(face, &flags);
    EXPECT_EQ(flags, kFontTrueType);
    EXPECT_EQ(doc.m_fontList.size(), 1u);
    EXPECT_TRUE(script.questions.empty());
}

TEST_F(DocumentFontsTest, SameFaceAndFlagsShareOneFont)
{
    CVantreliaDoc doc;
    CBoldTTFont* a = doc.GetFont("DejaVu Sans", kFontTrueType);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(doc.GetFont("DejaVu Sans", kFontTrueType), a);
    // The low bits of the flags carry the extra width and belong to the key, so the same face with
    // 100 more is a second font.
    CBoldTTFont* wider = doc.GetFont("DejaVu Sans", kFontTrueType | 100);
    ASSERT_NE(wider, nullptr);
    EXPECT_NE(wider, a);
    // Extra width beyond the limit is the limit: one font for all such asks.
    CBoldTTFont* widest = doc.GetFont("DejaVu Sans", kFontTrueType | 3000);
    ASSERT_NE(widest, nullptr);
    EXPECT_EQ(doc.GetFont("DejaVu Sans", kFontTrueType | 2500), widest);
    // 3000, 2500 and 2000 all meet in one font, so the limit is at most 2000. The count of four
    // below shows that this font is not the one of width 100.
    EXPECT_EQ(doc.GetFont("DejaVu Sans", kFontTrueType | 2000), widest);
    // Faces compare exactly: another spelling is a missing face.
    script.Queue(Answer{IDOK, CReplaceFontDlg::kConvertToShapes, "", 0});
    // A face to be converted to shapes has no font, hence null and no new entry in the list.
    EXPECT_EQ(doc.GetFont("dejavu sans", kFontTrueType), nullptr);
    EXPECT_EQ(script.questions.size(), 1u);
    // The default font, and the three made here.
    EXPECT_EQ(doc.m_fontList.size(), 4u);
}

TEST_F(DocumentFontsTest, MissingFaceIsAskedOnceAndItsReplacementProposedNext)
{
    CVantreliaDoc doc;
    // The answer holds the button, the choice, the replacement face and the apply-all flag. With
    // the flag at 0 the choice is stored for this one missing face.
    script.Queue(Answer{IDOK, CReplaceFontDlg::kReplace, "Liberation Serif", 0});
    CBoldTTFont* first = doc.GetFont("Missing F", kFontTrueType);
    CBoldTTFont* second = doc.GetFont("Missing F", kFontTrueType);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(FaceOf(first), "Liberation Serif");
    ASSERT_EQ(script.questions.size(), 1u);
    EXPECT_EQ(script.questions[0].missing, "Missing F");
    // Nothing chosen yet: the default face is proposed.
    EXPECT_EQ(script.questions[0].proposed, "Arial");

    // Another missing face asks again and proposes the last replacement.
    script.Queue(Answer{IDOK, CReplaceFontDlg::kReplace, "DejaVu Serif", 0});
    EXPECT_EQ(FaceOf(doc.GetFont("Missing H", kFontTrueType)), "DejaVu Serif");
    ASSERT_EQ(script.questions.size(), 2u);
    EXPECT_EQ(script.questions[1].proposed, "Liberation Serif");
    // One entry for each missing face: F leads to Liberation Serif and H to DejaVu Serif.
    EXPECT_EQ(doc.m_fontReplace.m_map.size(), 2u);
}

TEST_F(DocumentFontsTest, ApplyAllConvertToShapesHoldsUntilTheDocumentIsEmptied)
{
    CVantreliaDoc doc;
    script.Queue(Answer{IDOK, CReplaceFontDlg::kConvertToShapes, "", 1});
    EXPECT_EQ(doc.GetFont("Missing A", kFontTrueType), nullptr);
    EXPECT_EQ(doc.GetFont("Missing B", kFontTrueType), nullptr);
    // Other flags make no difference to the apply-all choice; the single queued answer covers this
    // ask as well.
    EXPECT_EQ(doc.GetFont("Missing C", 0x00840000u), nullptr);
    EXPECT_EQ(script.questions.size(), 1u);
    // Apply all concerns missing faces; an installed one is still found.
    EXPECT_NE(doc.GetFont("DejaVu Sans", kFontTrueType), nullptr);

    // Emptying the document forgets the choices but keeps the fonts already loaded.
    doc.DeleteContents();
    EXPECT_EQ(doc.m_fontReplace.m_bApplyAll, 0);
    EXPECT_TRUE(doc.m_fontReplace.m_strLastReplace.empty());
    // The fonts stay; the question comes again.
    EXPECT_FALSE(doc.m_fontList.empty());
    script.Queue(Answer{IDOK, CReplaceFontDlg::kConvertToShapes, "", 0});
    EXPECT_EQ(doc.GetFont("Missing A", kFontTrueType), nullptr);
    EXPECT_EQ(script.questions.size(), 2u);
}

TEST_F(DocumentFontsTest, ApplyAllReplacesEveryFurtherMissingFace)
{
    CVantreliaDoc doc;
    script.Queue(Answer{IDOK, CReplaceFontDlg::kReplace, "Liberation Mono", 1});
    EXPECT_EQ(FaceOf(doc.GetFont("Missing A", kFontTrueType)), "Liberation Mono");
    EXPECT_EQ(FaceOf(doc.GetFont("Missing B", kFontTrueType)), "Liberation Mono");
    EXPECT_EQ(script.questions.size(), 1u);
    // Under apply all the one replacement serves every missing face, so nothing is entered per
    // face.
    EXPECT_TRUE(doc.m_fontReplace.m_map.empty());
}

TEST_F(DocumentFontsTest, ReplacementsThatLeadBackEndTheLookup)
{
    struct Case {
        const char* what;
        Answer answer;
        size_t questions;
    };
    // In the first case F becomes Also Missing, which apply all would replace by itself again; in
    // the second F is its own replacement. Both must end with null after one question instead of
    // going round for ever.
    for (const Case& c : {Case{"apply all with a missing replacement", Answer{IDOK, 0, "Also Missing", 1}, 1},
                          Case{"the missing face itself", Answer{IDOK, 0, "Missing F", 0}, 1}}) {
        SCOPED_TRACE(c.what);
        // The inner runner answers during this case and gives way to the fixture's script after
        // the loop. A fresh script per case keeps the question counts apart.
        CScriptedReplaceFont local;
        CScopedReplaceFontRunner scope(local);
        CVantreliaDoc doc;
        local.Queue(c.answer);
        EXPECT_EQ(doc.GetFont("Missing F", kFontTrueType), nullptr);
        EXPECT_EQ(local.questions.size(), c.questions);
    }

    // A chain of missing faces asks for each in turn and ends on an installed one.
    CVantreliaDoc doc;
    script.Queue(Answer{IDOK, 0, "Missing G", 0});
    script.Queue(Answer{IDOK, 0, "Missing F", 0});
    // F leads to G and G back to F. Two different faces mean two questions, and the lookup ends
    // when it meets F again.
    EXPECT_EQ(doc.GetFont("Missing F", kFontTrueType), nullptr);
    EXPECT_EQ(script.questions.size(), 2u);
    script.Queue(Answer{IDOK, 0, "DejaVu Sans", 0});
    EXPECT_EQ(FaceOf(doc.GetFont("Missing H", kFontTrueType)), "DejaVu Sans");
}

TEST_F(DocumentFontsTest, StopImportRaisesTheStopArchiveException)
{
    CVantreliaDoc doc;
    script.Queue(Answer{IDCANCEL, 0, "", 0});
    try {
        doc.GetFont("Missing F", kFontTrueType);
        // Reached only if the call returns, so a missing exception cannot pass unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
        // The cause none sets a stop by the user apart from a real read error.
        EXPECT_EQ(e.m_cause, CArchiveException::none);
    }
    // Nothing was stored: the next text asks again.
    EXPECT_TRUE(doc.m_fontReplace.m_map.empty());
    script.Queue(Answer{IDOK, CReplaceFontDlg::kConvertToShapes, "", 0});
    EXPECT_EQ(doc.GetFont("Missing F", kFontTrueType), nullptr);
    EXPECT_EQ(script.questions.size(), 2u);
}

TEST_F(DocumentFontsTest, MissingDefaultFace)
{
    struct Case {
        const char* what;
        Answer answer;
        bool font;
        const char* defaultFace;
    };
    for (const Case& c : {Case{"convert to shapes", Answer{IDOK, CReplaceFontDlg::kConvertToShapes, "", 0}, false, "Vantrelia Missing"},
                          Case{"replaced", Answer{IDOK, 0, "Liberation Serif", 0}, true, "Liberation Serif"},
                          Case{"stop import", Answer{IDCANCEL, 0, "", 0}, false, "Vantrelia Missing"}}) {
        SCOPED_TRACE(c.what);
        CScriptedReplaceFont local;
        CScopedReplaceFontRunner scope(local);
        CAppSettings prefs;
        prefs.m_strFontName = "Vantrelia Missing";
        // Queued before the document exists, because its constructor already asks.
        local.Queue(c.answer);
        // The question comes while the document is made, and never escapes it.
        CVantreliaDoc doc(&prefs);
        ASSERT_EQ(local.questions.size(), 1u);
        EXPECT_EQ(local.questions[0].missing, "Vantrelia Missing");
        EXPECT_EQ(doc.m_fontList.empty(), !c.font);
        // A replacement is written back to the preferences as the new default face; the other two
        // answers leave the missing name there.
        EXPECT_EQ(prefs.m_strFontName, c.defaultFace);
        EXPECT_EQ(doc.GetDefaultFace(), c.defaultFace);
    }
}

TEST_F(DocumentFontsTest, DefaultFaceThatOnlyAnAliasProvidesIsListed)
{
    // Installs a font under the Liberation name, while the preferences ask for Arial Narrow, which
    // just an alias can supply.
    CPrivateFontFile narrow(SimpleTestFont("Liberation Sans Narrow"));
    CAppSettings prefs;
    prefs.m_strFontName = "Arial Narrow";
    CVantreliaDoc doc(&prefs);
    ASSERT_EQ(doc.m_fontList.size(), 1u);
    EXPECT_EQ(FaceOf(doc.GetDefaultFont()), "Arial Narrow");
    bool listed = false;
    EnumFontFamilies([&](const LOGFONT& lf, DWORD) {
        listed = listed || std::string(lf.lfFaceName) == "Arial Narrow";
        // A nonzero result keeps the enumeration going.
        return 1;
    });
    EXPECT_TRUE(listed);
}

// Saves a page of two font-asking curves before each test, for the test to open in a document of
// its own.
class DocumentFontsFileTest : public DocumentFontsTest {
protected:
    void SetUp() override
    {
        DocumentFontsTest::SetUp();
        RegisterDrawingClasses();
        ResetDocVersion();
        CVantreliaDoc writer;
        writer.AddView(&view);
        writer.m_sizeMedia = CSize(210000, 297000);
        ASSERT_TRUE(writer.OnNewDocument());
        for (int i = 0; i < 2; ++i) {
            CBezierPoint nodes;
            for (const CPoint& p : {CPoint(0, 0), CPoint(1000, 0), CPoint(1000, 1000)}) nodes.Add(CBezierSegment(p));
            auto* curve = new CFontAskingCurve(nodes);
            curve->m_pDocument = &writer;
            curve->Update(0);
            writer.m_pCurPage->AddObject(curve, FALSE);
        }
        path = folder.Path("texts.vnl");
        ASSERT_TRUE(writer.OnSaveDocument(path));
        // The view outlives the local writer, so it must be detached before the writer is
        // destroyed.
        writer.RemoveView(&view);
        // From here on the tests count just the questions raised by reading.
        script.questions.clear();
    }

    std::vector<CFontAskingCurve*> Curves(CVantreliaDoc& doc)
    {
        std::vector<CFontAskingCurve*> curves;
        for (POSITION pos = doc.m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr;) {
            // The cast is unchecked; it holds because SetUp puts nothing but these curves on the
            // page.
            curves.push_back(static_cast<CFontAskingCurve*>(doc.m_pCurPage->m_objects.GetNextObject(pos)));
        }
        return curves;
    }

    CTempFolder folder;
    CFileTestView view;
    std::string path;
};

TEST_F(DocumentFontsFileTest, TextsOfOneMissingFaceAskOnceWhileAFileIsRead)
{
    CVantreliaDoc doc;
    doc.AddView(&view);
    // One answer for two curves: the second takes its font from the stored replacement.
    script.Queue(Answer{IDOK, 0, "DejaVu Serif", 0});
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(script.questions.size(), 1u);
    const std::vector<CFontAskingCurve*> curves = Curves(doc);
    ASSERT_EQ(curves.size(), 2u);
    ASSERT_NE(curves[0]->font, nullptr);
    EXPECT_EQ(curves[0]->font, curves[1]->font);
    EXPECT_EQ(FaceOf(curves[0]->font), "DejaVu Serif");
    EXPECT_TRUE(prompter.messages.empty());
    // The fonts belong to the open document, and the choice holds on.
    EXPECT_NE(std::find(doc.m_fontList.begin(), doc.m_fontList.end(), curves[0]->font), doc.m_fontList.end());
    std::string replacement;
    EXPECT_TRUE(doc.m_fontReplace.Lookup("Vantrelia Missing", replacement));
    EXPECT_EQ(replacement, "DejaVu Serif");
    EXPECT_EQ(FaceOf(doc.GetFont("Vantrelia Missing", kFontTrueType)), "DejaVu Serif");
    EXPECT_EQ(script.questions.size(), 1u);
    doc.RemoveView(&view);
}

TEST_F(DocumentFontsFileTest, StopImportTwiceEndsTheOpenWithoutAMessage)
{
    CVantreliaDoc doc;
    doc.AddView(&view);
    script.Queue(Answer{IDCANCEL, 0, "", 0});
    // A stop makes the open try the file once more, so two answers are needed to end it.
    script.Queue(Answer{IDCANCEL, 0, "", 0});
    EXPECT_FALSE(doc.OnOpenDocument(path));
    // Asked again by the second attempt.
    EXPECT_EQ(script.questions.size(), 2u);
    EXPECT_TRUE(prompter.messages.empty());
    // The retry flag and the global document version are back at their resting values, ready for
    // the next open.
    EXPECT_EQ(doc.m_bLoadRetry, 0);
    EXPECT_EQ(g_nDocVersion, kCurrentDocVersion);
    doc.RemoveView(&view);
}

TEST_F(DocumentFontsFileTest, StopImportOnceThenAnAnswerOpensTheFile)
{
    CVantreliaDoc doc;
    doc.AddView(&view);
    script.Queue(Answer{IDCANCEL, 0, "", 0});
    script.Queue(Answer{IDOK, CReplaceFontDlg::kConvertToShapes, "", 0});
    EXPECT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(script.questions.size(), 2u);
    const std::vector<CFontAskingCurve*> curves = Curves(doc);
    // Exactly two curves: nothing from the stopped first attempt is left on the page.
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0]->font, nullptr);
    EXPECT_TRUE(prompter.messages.empty());
    doc.RemoveView(&view);
}
