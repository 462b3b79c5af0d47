/*
 * Follows picture objects through a document's life: saving with paths relative to the document,
 * reopening after a move or a lost file, undo, changing the image file, and printing. The fixture
 * writes two small image files into a temporary folder, and its helpers make picture objects from
 * the same pixels and collect them from the current page. Tests that reopen a document save it
 * through one document fixture and load it through another, so what they check comes from the file
 * and not from memory. The sheet colour and density in the shared settings decide how the display
 * copy of an image is blended.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/settings/AppSettings.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawPicture.h"
#include "platform/Prompter.h"
#include "platform/RecordingDC.h"
#include "tests/PictureTestSupport.h"
#include "tests/app/DocTestSupport.h"

namespace {

// Pictures of a document in a folder of its own: the document file, the
// pictures beside it and below it.
class PictureDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDrawingClasses();
        UsePictureImages();
        // The two images differ in colour, size and proportion, so a test can tell which one an
        // object holds.
        Make24Bit(red, 8, 4, [](int, int) { return RGB(200, 0, 0); });
        Make24Bit(blue, 6, 6, [](int, int) { return RGB(0, 0, 200); });
        ASSERT_TRUE(WriteBmpFile(red, folder.File("work/p.bmp")));
        ASSERT_TRUE(WriteJpegFile(blue, folder.File("work/img/p.jpg"), 100));
    }

    // A picture object as the insert command makes it: 96 pixels per inch.
    CDrawPicture* NewPicture(const CVantreliaDib& dib, const std::string& path, int x, int y)
    {
        // Turns pixels into micrometres with rounding: 8 pixels become 2117 and 4 become 1058.
        const int w = MulDiv(dib.CDib::GetWidth(), 25400, 96);
        const int h = MulDiv(dib.CDib::GetHeight(), 25400, 96);
        auto* picture = new CDrawPicture(CRect(x, y, x + w, y + h), path.c_str());
        EXPECT_TRUE(picture->SetImage(dib, prefs.m_crSheet, prefs.m_nPictureDensity));
        return picture;
    }

    std::vector<CDrawPicture*> Pictures(CVantreliaDoc& doc)
    {
        std::vector<CDrawPicture*> out;
        CDrawObjectList& page = doc.m_pCurPage->m_objects;
        // The position moves on inside the condition, so objects that are not pictures are stepped
        // over as well.
        for (POSITION pos = page.GetHeadPosition(); pos != nullptr;)
            if (auto* p = dynamic_cast<CDrawPicture*>(page.GetNextObject(pos))) out.push_back(p);
        return out;
    }

    // The folder holds the image files and the saved documents, and is declared first so that it
    // outlives the other members.
    CTempFolder folder{"picture-doc"};
    CAppSettings prefs;
    CVantreliaDib red;
    CVantreliaDib blue;
    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
};

// Keeps the whole file, zero bytes included, so that find can look for a path anywhere in the
// binary data.
std::string FileText(const std::string& path)
{
    const std::vector<BYTE> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// The document and its pictures move together, so only paths stored relative to the document can
// still lead to the files.
TEST_F(PictureDocument, ASavedDocumentFindsItsPicturesAfterItsFolderMoved)
{
    const std::string docPath = folder.File("work/doc.vnl");
    {
        CDocFixture f;
        f.doc.SetPreferences(&prefs);
        f.Add(NewPicture(red, folder.File("work/p.bmp"), 10000, 10000));
        f.Add(NewPicture(blue, folder.File("work/img/p.jpg"), 40000, 10000));
        ASSERT_TRUE(f.doc.OnSaveDocument(docPath));
    }
    const std::string text = FileText(docPath);
    // Paths are stored from the document's folder, with a leading dot and backslashes. The
    // absolute folder name must not appear anywhere in the file.
    EXPECT_NE(text.find(".\\p.bmp"), std::string::npos);
    EXPECT_NE(text.find(".\\img\\p.jpg"), std::string::npos);
    EXPECT_EQ(text.find(folder.Dir().string()), std::string::npos);

    // After the rename the paths used at insertion no longer exist, so a loaded image proves that
    // the path was worked out from the new place.
    std::filesystem::rename(folder.Dir().string() + "/work", folder.Dir().string() + "/moved");
    CDocFixture g;
    g.doc.SetPreferences(&prefs);
    ASSERT_TRUE(g.doc.OnOpenDocument(folder.Dir().string() + "/moved/doc.vnl"));
    const auto pictures = Pictures(g.doc);
    ASSERT_EQ(pictures.size(), 2u);
    std::vector<std::string> paths;
    for (CDrawPicture* p : pictures) {
        paths.push_back(p->GetPath());
        ASSERT_NE(p->GetImage(), nullptr) << p->GetPath();
        ASSERT_NE(p->GetDisplayImage(), nullptr) << p->GetPath();
    }
    // Sorting makes the comparison independent of the order on the page; "img/p.jpg" comes before
    // "p.bmp".
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{folder.Dir().string() + "/moved/img/p.jpg", folder.Dir().string() + "/moved/p.bmp"}));
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(PictureDocument, AMissingFileLeavesThePictureInPlaceWithoutAnImage)
{
    const std::string docPath = folder.File("work/doc.vnl");
    {
        CDocFixture f;
        f.Add(NewPicture(red, folder.File("work/p.bmp"), 10000, 10000));
        ASSERT_TRUE(f.doc.OnSaveDocument(docPath));
    }
    // The file goes away only after saving, so the document still refers to it. Opening must
    // succeed and keep the object at its old corner, with a null image.
    std::filesystem::remove(folder.File("work/p.bmp"));
    CDocFixture g;
    ASSERT_TRUE(g.doc.OnOpenDocument(docPath));
    const auto pictures = Pictures(g.doc);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->GetImage(), nullptr);
    EXPECT_EQ(pictures[0]->GetBoundRect().TopLeft(), CPoint(10000, 10000));
}

TEST_F(PictureDocument, APictureWithoutAFileSurvivesUndoButNotReopening)
{
    const std::string docPath = folder.File("work/doc.vnl");
    CDocFixture f;
    // With an empty path there is no file to read the pixels from again, so the image lives only
    // in this object.
    CDrawPicture* picture = static_cast<CDrawPicture*>(f.Add(NewPicture(red, "", 10000, 10000)));
    f.Add(NewBox(0, 0, 1000, 1000));
    // BeginModify and EndModify enclose the move, which makes it one undo step on top of the two
    // additions.
    f.doc.BeginModify(picture);
    CSize applied;
    picture->MoveBy(applied, 5000, 0);
    f.doc.EndModify(picture);
    f.doc.OnEditUndo();
    // The first undo takes back the move and the second the box. The addition of the picture is
    // not undone, so the same object must still be on the page with its image.
    f.doc.OnEditUndo();
    ASSERT_EQ(Pictures(f.doc).size(), 1u);
    EXPECT_EQ(Pictures(f.doc)[0], picture);
    EXPECT_EQ(picture->GetBoundRect().TopLeft(), CPoint(10000, 10000));
    EXPECT_NE(picture->GetImage(), nullptr);
    // This brings back the box and not the move, so the picture stays at 10000.
    f.doc.OnEditRedo();
    EXPECT_EQ(picture->GetBoundRect().TopLeft(), CPoint(10000, 10000));

    ASSERT_TRUE(f.doc.OnSaveDocument(docPath));
    CDocFixture g;
    ASSERT_TRUE(g.doc.OnOpenDocument(docPath));
    // On reading, a picture without a path has nothing to load and is dropped, while the box
    // beside it is kept. The list of set-aside objects must be empty once the document is open.
    EXPECT_TRUE(Pictures(g.doc).empty());
    EXPECT_EQ(g.doc.m_pCurPage->m_objects.GetCount(), 1);  // the box
    EXPECT_TRUE(g.doc.m_pendingTexts.IsEmpty());
}

TEST_F(PictureDocument, AFailedReadWithAPictureSetAsideDeletesItOnce)
{
    // A picture without a file, then a box cut short: the page record fails
    // and takes the picture with it; the list of set-aside objects must not
    // delete it again.
    const std::string docPath = folder.File("work/doc.vnl");
    {
        CDocFixture f;
        f.Add(NewBox(0, 0, 1000, 1000));
        f.Add(NewPicture(red, "", 10000, 10000));
        ASSERT_TRUE(f.doc.OnSaveDocument(docPath));
    }
    std::vector<BYTE> bytes = ReadBytes(docPath);
    const std::string cut = folder.File("work/cut.vnl");
    // Shortens the file from its end in steps of four bytes and stops at 128, so the break falls
    // at many different places in the records.
    for (std::size_t keep = bytes.size() - 1; keep > 128; keep -= 4) {
        WriteBytes(cut, std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(keep)));
        CDocFixture g;
        // The result is not checked, since the point is that each cut leaves no object set aside
        // and that the document can be destroyed normally afterwards.
        g.doc.OnOpenDocument(cut);
        EXPECT_TRUE(g.doc.m_pendingTexts.IsEmpty());
    }
}

TEST_F(PictureDocument, DensityIsClampedWhenTheDisplayIsBuilt)
{
    struct Case {
        int density;
        COLORREF expected;
    };
    // 150 behaves as 100 (the picture itself); -5 as 0 (the sheet colour).
    for (const Case& c : {Case{150, RGB(200, 0, 0)}, Case{-5, RGB(255, 255, 255)}, Case{30, RGB(238, 178, 178)}}) {
        CDrawPicture picture(CRect(0, 0, 1000, 1000), "");
        ASSERT_TRUE(picture.SetImage(red, RGB(255, 255, 255), c.density));
        auto* display = static_cast<CVantreliaDib*>(picture.GetDisplayImage());
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->GetPixelColor(3, 2), c.expected) << c.density;
    }
}

TEST_F(PictureDocument, ReloadPicturesUsesTheSheetColourAndDensity)
{
    CDocFixture f;
    prefs.m_crSheet = RGB(0, 0, 0);
    prefs.m_nPictureDensity = 50;
    f.doc.SetPreferences(&prefs);
    auto* picture = static_cast<CDrawPicture*>(f.Add(NewPicture(red, "", 0, 0)));
    f.doc.ReloadPictures();
    // Half of 200 over a black sheet is 100, and the other two channels stay 0.
    EXPECT_EQ(static_cast<CVantreliaDib*>(picture->GetDisplayImage())->GetPixelColor(0, 0), RGB(100, 0, 0));
}

TEST_F(PictureDocument, SetPathToAnotherSizeKeepsTopLeftAndHeight)
{
    auto* picture = NewPicture(red, folder.File("work/p.bmp"), 10000, 20000);
    // This picture never joins a document, so the test owns it and has to delete it.
    std::unique_ptr<CDrawPicture> owner(picture);
    const CRect before = picture->GetBoundRect();
    picture->SetPath(folder.File("work/img/p.jpg"));  // 6 x 6 after 8 x 4
    const CRect after = picture->GetBoundRect();
    EXPECT_EQ(after.TopLeft(), before.TopLeft());
    EXPECT_EQ(after.Height(), before.Height());
    // The height of 1058 is kept and the width follows the new proportions. A square image
    // therefore shrinks from 2117 to about 1058 in width, give or take one for rounding.
    EXPECT_NEAR(after.Width(), after.Height(), 1);
    EXPECT_EQ(picture->GetImage()->GetWidth(), 6);
}

TEST_F(PictureDocument, PrintAndCutPrintsTheImageItselfHalftoned)
{
    CDocFixture f;
    f.doc.m_printCutInfo.m_bPrintAndCut = 1;
    auto* picture = static_cast<CDrawPicture*>(f.Add(NewPicture(red, "", 25400, 25400)));
    RecordingDC dc;
    dc.dpi = 100;
    f.view.deviceFlags = 0x10;  // crop marks
    f.doc.PrintPicturesAndCropMarks(&dc, &f.view, TRUE);
    // One call for the one picture, covering the full 8 by 4 source.
    const auto calls = dc.CallsOf(RecordingDC::Op::StretchDIBits);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].stretchMode, HALFTONE);
    EXPECT_EQ(calls[0].source, CRect(0, 0, 8, 4));
    // The picture's own pixels, not the faded display.
    std::vector<BYTE> packed(static_cast<CVantreliaDib*>(picture->GetImage())->GetPackedDibSize());
    static_cast<CVantreliaDib*>(picture->GetImage())->GetPackedDib(packed.data(), packed.size());
    EXPECT_EQ(calls[0].dib, packed);
    // Halftone applies only while the picture is being printed; the device context must not be
    // left in that mode.
    EXPECT_NE(dc.GetStretchBltMode(), HALFTONE);
}
