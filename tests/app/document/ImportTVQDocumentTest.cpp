// Design-file texts whose face is missing, answered through the document's font question.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/ReplaceFontDlg.h"
#include "app/document/VantreliaDoc.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawText.h"
#include "import/ImportTVQ.h"
#include "platform/Prompter.h"
#include "tests/TestFonts.h"
#include "tests/TvqBuilder.h"

namespace {

using Answer = CScriptedReplaceFont::Answer;
using Question = CScriptedReplaceFont::Question;

// A rectangle, then one text for each face given.
std::string WriteDesign(const CTempFolder& folder, const std::vector<std::string>& faces)
{
    TvqBuilder b;
    // The count written ahead of the objects is the rectangle plus one text for each face, so two
    // faces write 3.
    b.Header().U16(static_cast<unsigned>(1 + faces.size()));
    b.NewClass(3, "CDrawRect").Head(0, 0, 100, 100).RectBody(0, -1, -1, 4);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // The first text announces its class; the others refer to it (entry 3).
        if (i == 0) {
            b.NewClass(3, "CDrawText");
        } else {
            // The rectangle always goes first, so the text class keeps the same entry number
            // however many faces follow.
            b.U16(0x8003);
        }
        b.Head(0, 200, 200, 300).TextBody(false, faces[i], u"Ab", false, CRect(0, 0, 1000, 500));
    }
    return b.Write(folder);
}

// "rect" for a rectangle, the face of a text's font.
std::vector<std::string> Describe(CDrawObjectList& list)
{
    std::vector<std::string> out;
    // GetNextObject moves pos on as it returns the object, so the loop needs no step of its own
    // and an empty list gives an empty result.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CDrawObject* object = list.GetNextObject(pos);
        if (auto* text = dynamic_cast<CDrawText*>(object)) {
            std::string face;
            // A text without a font is reported as an empty string, which matches neither "rect"
            // nor a face name and so shows up in the comparison.
            if (text->m_pFont != nullptr) text->m_pFont->GetFontName(face, nullptr);
            out.push_back(face);
        } else {
            out.push_back(dynamic_cast<CDrawRect*>(object) != nullptr ? "rect" : "?");
        }
    }
    return out;
}

class ImportTVQDocumentTest : public CFontTestBase {
protected:
    CScriptedReplaceFont script;
    CScopedReplaceFontRunner runner{script};
    ScriptedPrompter prompter;
    ScopedPrompter prompterScope{prompter};
    CTempFolder folder;
};

}  // namespace

// Each case imports a small design and checks three things: which questions were asked, which face
// each one proposed, and which objects came out. Installed faces such as DejaVu Sans must pass
// without a question.
TEST_F(ImportTVQDocumentTest, MissingFacesAreAnsweredThroughTheFontQuestion)
{
    struct Case {
        const char* name;
        std::vector<std::string> faces;
        std::vector<Answer> answers;
        // The expected questions, as the missing face and the face proposed for it. The first
        // question proposes Arial, and a later one proposes the face chosen before it.
        std::vector<Question> asked;
        std::vector<std::string> objects;
    };
    const Case cases[] = {
        {"replace, asked once for the face",
         {"Gone One", "Gone One"},
         {Answer{IDOK, CReplaceFontDlg::kReplace, "DejaVu Serif", 0}},
         {{"Gone One", "Arial"}},
         {"rect", "DejaVu Serif", "DejaVu Serif"}},
        {"convert to shapes leaves the text out",
         {"Gone One", "DejaVu Sans"},
         {Answer{IDOK, CReplaceFontDlg::kConvertToShapes, "DejaVu Serif", 0}},
         {{"Gone One", "Arial"}},
         {"rect", "DejaVu Sans"}},
        {"a second face is asked with the first answer proposed",
         {"Gone One", "Gone Two"},
         {Answer{IDOK, CReplaceFontDlg::kReplace, "DejaVu Serif", 0},
          Answer{IDOK, CReplaceFontDlg::kReplace, "Liberation Mono", 0}},
         {{"Gone One", "Arial"}, {"Gone Two", "DejaVu Serif"}},
         {"rect", "DejaVu Serif", "Liberation Mono"}},
        {"apply all answers the second face",
         {"Gone One", "Gone Two", "Gone Three"},
         {Answer{IDOK, CReplaceFontDlg::kReplace, "DejaVu Serif", 1}},
         {{"Gone One", "Arial"}},
         {"rect", "DejaVu Serif", "DejaVu Serif", "DejaVu Serif"}},
        {"apply all as shapes leaves every missing face out",
         {"Gone One", "DejaVu Sans", "Gone Two"},
         {Answer{IDOK, CReplaceFontDlg::kConvertToShapes, "", 1}},
         {{"Gone One", "Arial"}},
         {"rect", "DejaVu Sans"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.questions.clear();
        // The script is shared by the cases. Each case queues exactly as many answers as it
        // expects questions, so none is left over for the next one.
        for (const Answer& a : c.answers) script.Queue(a);
        // A new document and importer for each case keep an earlier answer for "Gone One" from
        // settling the question here.
        CVantreliaDoc doc;
        CImportTVQ importer(&doc);
        ASSERT_TRUE(importer.Import(WriteDesign(folder, c.faces)));
        EXPECT_FALSE(importer.WasStopped());
        // The sizes must agree before the loop below may index both vectors.
        ASSERT_EQ(script.questions.size(), c.asked.size());
        for (std::size_t i = 0; i < c.asked.size(); ++i) {
            EXPECT_EQ(script.questions[i].missing, c.asked[i].missing);
            EXPECT_EQ(script.questions[i].proposed, c.asked[i].proposed);
        }
        std::unique_ptr<CDrawObjectList> list(importer.TakeObjects());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Describe(*list), c.objects);
        list->DeleteAll();
        EXPECT_TRUE(prompter.messages.empty());
    }
}

// The design has three missing faces and one installed face. The first question is answered, the
// second is cancelled, and the same importer then reads the same file again.
TEST_F(ImportTVQDocumentTest, StopImportFailsTheImportAndKeepsNothing)
{
    script.Queue(Answer{IDOK, CReplaceFontDlg::kReplace, "DejaVu Serif", 0});
    // This answer meets "Gone Two", because DejaVu Sans is installed and uses up no answer.
    script.Queue(Answer{IDCANCEL, 0, "", 0});
    CVantreliaDoc doc;
    const std::size_t fontsBefore = doc.m_fontList.size();
    CImportTVQ importer(&doc);
    const std::string path = WriteDesign(folder, {"Gone One", "DejaVu Sans", "Gone Two", "Gone Three"});
    EXPECT_FALSE(importer.Import(path));
    EXPECT_TRUE(importer.WasStopped());
    // The rectangle and the two texts ahead of the stop are not handed out either: a stopped
    // import yields no list at all.
    EXPECT_EQ(importer.TakeObjects(), nullptr);
    // The question after the stop was never asked, and nothing was said.
    EXPECT_EQ(script.questions.size(), 2u);
    EXPECT_TRUE(prompter.messages.empty());
    // The answer given before the stop holds for the next attempt; the face
    // the user stopped at is asked again.
    EXPECT_GT(doc.m_fontList.size(), fontsBefore);
    script.questions.clear();
    // One answer is enough for the second attempt: "Gone One" is already settled, and apply all
    // extends the answer for "Gone Two" to "Gone Three". Both of those texts are left out, while
    // the first keeps DejaVu Serif.
    script.Queue(Answer{IDOK, CReplaceFontDlg::kConvertToShapes, "", 1});
    EXPECT_TRUE(importer.Import(path));
    // The stop flag belongs to one attempt, so a later import on the same importer has to clear
    // it.
    EXPECT_FALSE(importer.WasStopped());
    ASSERT_EQ(script.questions.size(), 1u);
    EXPECT_EQ(script.questions[0].missing, "Gone Two");
    std::unique_ptr<CDrawObjectList> list(importer.TakeObjects());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Describe(*list), (std::vector<std::string>{"rect", "DejaVu Serif", "DejaVu Sans"}));
    list->DeleteAll();
}
