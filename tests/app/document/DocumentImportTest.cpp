// The document's import commands: the Import dialog, the readers in turn,
// picture placement, the save question, picture export and symbols.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/PictureExport.h"
#include "app/document/ReplaceFontDlg.h"
#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/tools/DrawTool.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawPicture.h"
#include "import/PictureFile.h"
#include "import/TwainSession.h"
#include "import/VantreliaDib.h"
#include "platform/DeviceCapabilities.h"
#include "platform/DocVersion.h"
#include "platform/Prompter.h"
#include "tests/PictureTestSupport.h"
#include "tests/TempFolder.h"
#include "tests/TestFonts.h"
#include "tests/TvqBuilder.h"
#include "tests/app/DocTestSupport.h"
#include "tests/app/FakeViewHost.h"
#include "tests/app/ImportTestSupport.h"
#include "tests/import/ScriptedTwain.h"

namespace {

// Given for both x and y when a picture has no point of its own and takes the default corner.
constexpr int kNone = CVantreliaDoc::kNoPlacement;

// The bounds of a picture object made from the rectangle: the object keeps
// the top-left corner and, making its handle bounds one unit larger all
// round, ends 2 units further right and down.
CRect Placed(const CRect& r) { return CRect(r.left, r.top, r.right + 2, r.bottom + 2); }

// Wraps a body in the least PostScript frame the tests need. The header text goes in before the
// end of the comments, so a crop-mark line passed there is read as a header comment.
std::string Eps(const std::string& header, const std::string& body)
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: test\n" + header + "%%EndComments\n%%BeginSetup\n%%EndSetup\n" + body +
           "%%EOF\n";
}

// Joins a real document and a real view on a fake host, with every dialog scripted. The page
// starts empty, which the one-undo-step check depends on.
class DocumentImportTest : public CFontTestBase {
protected:
    // The tools and the two filter indices are global, so they are reset here and again in the
    // destructor to keep tests independent. The media size is set before the new document is made;
    // plotter imports are later shifted by its height of 200000.
    DocumentImportTest()
    {
        ResetDrawTools();
        g_nImportFilterIndex = 0;
        g_nExportFilterIndex = 0;
        doc.SetPreferences(&prefs);
        view = std::make_unique<CVantreliaView>(&host);
        view->SetDocument(&doc);
        doc.m_sizeMedia = CSize(100000, 200000);
        doc.AddView(view.get());
        doc.OnNewDocument();
    }
    ~DocumentImportTest() override
    {
        // The selection is dropped while the view and the page's objects still exist, and the view
        // leaves the document before either is destroyed.
        view->DeselectObject(nullptr, FALSE);
        doc.RemoveView(view.get());
        ResetDrawTools();
        g_nImportFilterIndex = 0;
        g_nExportFilterIndex = 0;
        // Drops the pointers to a test's local source manager and message pump, which are already
        // gone by now.
        SetTwainEnvironment(nullptr, nullptr);
    }

    // Lists the objects in page order. The pointers still belong to the document and dangle once
    // an undo has removed the objects for good.
    std::vector<CDrawObject*> PageObjects() const
    {
        std::vector<CDrawObject*> out;
        for (POSITION pos = doc.m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr;)
            out.push_back(doc.m_pCurPage->m_objects.GetNextObject(pos));
        return out;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const auto& m : prompter.messages) out.push_back(m.text);
        return out;
    }
    // A 24-bit picture file of the size, written as a bitmap.
    std::string PictureFile(const std::string& name, int w, int h)
    {
        CVantreliaDib dib;
        // The colours vary with both x and y, so the file is not a single flat colour.
        Make24Bit(dib, w, h, [](int x, int y) { return RGB(x * 7 % 256, y * 13 % 256, (x ^ y) & 0xFF); });
        const std::string path = folder.Path(name);
        EXPECT_TRUE(WriteBmpFile(dib, path));
        return path;
    }
    CDrawPicture* OnlyPicture()
    {
        const auto objects = PageObjects();
        // Any other number of objects gives null, as does an object of another type, so callers
        // check the result before using it.
        if (objects.size() != 1) return nullptr;
        return dynamic_cast<CDrawPicture*>(objects.front());
    }
    // Every import is one undo step and selects what it added.
    void ExpectOneStepSelecting(std::size_t added)
    {
        EXPECT_EQ(view->GetSelectedObjects().size(), added);
        // Exactly one posted command is expected, so a test that imports twice clears the host's
        // list in between. The undo leaves the page empty for the next case.
        EXPECT_EQ(host.posted, std::vector<UINT>{ID_TOOL_SELECT});
        doc.OnEditUndo();
        EXPECT_TRUE(PageObjects().empty());
    }

    // The order matters: each script precedes the scope that refers to it, and the view comes last
    // so that it is destroyed before the document and the host it uses.
    ScriptedPrompter prompter;
    ScopedPrompter prompterScope{prompter};
    CScriptedFileDialogs files;
    CScopedFileDialogRunner filesScope{files};
    CScriptedSaveImage questions;
    CScopedSaveImageDlgRunner questionsScope{questions};
    CScriptedReplaceFont fonts;
    CScopedReplaceFontRunner fontsScope{fonts};
    CTempFolder folder;
    CAppSettings prefs;
    FakeViewHost host;
    CVantreliaDoc doc;
    std::unique_ptr<CVantreliaView> view;
};

}  // namespace

TEST_F(DocumentImportTest, PicturesArePlacedAtNinetySixPixelsPerInch)
{
    struct Case {
        const char* name;
        unsigned flags;
        int x, y;
        CRect expected;
    };
    // At 96 pixels per inch and 25400 units per inch, 100 pixels are 26458 units and 50 are 13229.
    // From the default corner at 10000 this gives 36458 and 23229. Mirroring for the lower origin
    // turns the span 10000 to 23229 into -23229 to -10000, while a given point is used as it is:
    // -70000 + 13229 = -56771.
    const Case cases[] = {
        {"upper origin, no point", 0, kNone, kNone, CRect(10000, 10000, 36458, 23229)},
        {"lower origin, no point: mirrored", DEVCAP_ORIGIN_LOWER, kNone, kNone, CRect(10000, -23229, 36458, -10000)},
        {"at a point: its top-left corner there", 0, 5000, 70000, CRect(5000, 70000, 31458, 83229)},
        {"at a point with the lower origin: not mirrored", DEVCAP_ORIGIN_LOWER, 5000, -70000,
         CRect(5000, -70000, 31458, -56771)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->m_nDeviceFlags = c.flags;
        // The helper at the end of the loop expects one posted command, so those of the previous
        // case must go.
        host.posted.clear();
        CVantreliaDib picture;
        Make24Bit(picture, 100, 50, [](int, int) { return RGB(10, 20, 30); });
        ASSERT_TRUE(doc.InsertPicture(&picture, folder.Path("p.bmp"), c.x, c.y));
        CDrawPicture* object = OnlyPicture();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->m_rcBound, Placed(c.expected));
        EXPECT_EQ(object->GetPath(), folder.Path("p.bmp"));
        ExpectOneStepSelecting(1);
    }
    // A file was given each time: nobody was asked to save one.
    EXPECT_EQ(questions.pictureQuestions, 0);
}

TEST_F(DocumentImportTest, DepthsBelowEightBecomeEightAndOthersTwentyFour)
{
    struct Case {
        int bits;
        int expected;
    };
    for (const Case c : {Case{1, 8}, Case{4, 8}, Case{8, 8}, Case{24, 24}, Case{32, 24}}) {
        SCOPED_TRACE(c.bits);
        // Zero initialisation leaves the compression at plain RGB and the number of used colours
        // at its default for the depth.
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = 8;
        header.biHeight = 4;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(c.bits);
        // Room for the largest case. The colour table has 4 bytes for each of 2^bits entries, so 8
        // bytes at 1 bit and 1024 at 8 bits, and none above that. The pixels need 8 columns of 4
        // bytes in 4 rows, 128 bytes, at 32 bits; shallower pictures leave the rest unused.
        std::vector<BYTE> packed(sizeof header + (c.bits <= 8 ? (4u << c.bits) : 0u) + 4 * 8 * 4, 0x40);
        std::memcpy(packed.data(), &header, sizeof header);
        CVantreliaDib picture;
        ASSERT_TRUE(picture.CreateFromPackedDib(packed.data(), packed.size()));
        ASSERT_TRUE(doc.InsertPicture(&picture, folder.Path("x.bmp"), kNone, kNone));
        // The caller's picture is converted in place, and the object's own image has the same
        // depth.
        EXPECT_EQ(picture.GetBitCount(), c.expected);
        ASSERT_NE(OnlyPicture(), nullptr);
        EXPECT_EQ(OnlyPicture()->GetImage()->GetBitCount(), c.expected);
        doc.OnEditUndo();
    }
}

TEST_F(DocumentImportTest, APictureWithoutAFileAsksWhetherToSaveIt)
{
    struct Case {
        const char* name;
        int choice;          // the save question's answer
        int filter;          // the export dialog's filter (0: cancelled)
        std::string typed;   // the name typed
        std::string saved;   // the picture's path afterwards (relative to the folder)
    };
    // The first case types no extension and gets the one of the JPEG filter. In the last three no
    // path is expected, whichever of the two dialogs was declined.
    const Case cases[] = {
        {"save as JPEG: the extension is added", CSavePictureDlg::kSave, 1, "scan", "scan.jpg"},
        {"save as bitmap", CSavePictureDlg::kSave, 2, "scan2.bmp", "scan2.bmp"},
        {"save, then cancel the file dialog", CSavePictureDlg::kSave, 0, "", ""},
        {"don't save", CSavePictureDlg::kDontSave, 0, "", ""},
        {"cancel", IDCANCEL, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.picture = {c.choice};
        // Without a queued answer the file dialog counts as cancelled, which the third case relies
        // on.
        if (c.filter != 0) files.Queue(IDOK, folder.Path(c.typed), c.filter);
        CVantreliaDib picture;
        Make24Bit(picture, 40, 20, [](int x, int) { return RGB(x * 6, 100, 200); });
        ASSERT_TRUE(doc.InsertPicture(&picture, std::string(), kNone, kNone));
        CDrawPicture* object = OnlyPicture();
        ASSERT_NE(object, nullptr);
        if (c.saved.empty()) {
            // Declining to save costs the picture its path, not its place on the page.
            EXPECT_EQ(object->GetPath(), "");
        } else {
            EXPECT_EQ(object->GetPath(), folder.Path(c.saved));
            CVantreliaDib reread;
            // Reading the file back shows that it is a real picture and not merely a name kept by
            // the object.
            EXPECT_NE(LoadPictureFile(&reread, folder.Path(c.saved)), 0);
            EXPECT_EQ(reread.GetWidth(), 40);
        }
        // Placed all the same.
        EXPECT_EQ(object->m_rcBound, Placed(CRect(10000, 10000, 20583, 15292)));
        // 40 pixels are 10583 units and 20 are 5292, which gives the right and bottom edges above.
        // An empty queue here shows that the file dialog was opened when an answer was waiting for
        // it.
        EXPECT_TRUE(files.answers.empty());
        doc.OnEditUndo();
    }
    // One question for each of the five cases, cancelled ones included.
    EXPECT_EQ(questions.pictureQuestions, 5);
}

TEST_F(DocumentImportTest, AJpegExportReplacesThePixelsAndKeepsTheQuality)
{
    // Differs from the 30 chosen later, so the stored value shows which answer was kept.
    prefs.m_nJpegQuality = 85;
    CVantreliaDib picture;
    // Hard edges a JPEG cannot keep exactly.
    Make24Bit(picture, 32, 16, [](int x, int y) { return (x + y) % 2 != 0 ? RGB(255, 255, 255) : RGB(0, 0, 0); });
    CVantreliaDib original;
    ASSERT_TRUE(original.Copy(picture));

    // Cancelling the quality question returns to the file dialog.
    files.Queue(IDOK, folder.Path("first.jpg"), 1);
    files.Queue(IDOK, folder.Path("out.jpg"), 1);
    // A quality of 0 stands for Cancel. The first file name is then given up and the file dialog
    // opens again; 30 accepts the second one.
    questions.jpeg = {0, 30};
    std::string path;
    ASSERT_TRUE(SavePictureAs(&picture, path, &prefs));
    EXPECT_EQ(path, folder.Path("out.jpg"));
    EXPECT_EQ(files.dialogs.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("first.jpg")));
    // The second question still shows 85, so the cancelled one stored nothing.
    EXPECT_EQ(questions.shownQualities, (std::vector<int>{85, 85}));
    EXPECT_EQ(prefs.m_nJpegQuality, 30);
    EXPECT_EQ(g_nExportFilterIndex, 1);
    // The picture holds what the file holds.
    CVantreliaDib reread;
    ASSERT_NE(LoadPictureFile(&reread, path), 0);
    // The sizes must agree before the bytes are compared, as the comparison runs over the length
    // of one buffer and would read past a shorter one.
    ASSERT_EQ(reread.GetImageSize(), picture.GetImageSize());
    EXPECT_EQ(std::memcmp(reread.GetBits(), picture.GetBits(), static_cast<std::size_t>(picture.GetImageSize())), 0);
    // The alternating black and white pixels make the loss certain, so a difference from the
    // original proves that the decoded JPEG has taken the place of the old pixels.
    EXPECT_NE(std::memcmp(original.GetBits(), picture.GetBits(), static_cast<std::size_t>(picture.GetImageSize())), 0);

    // The next export starts on the JPEG filter with the quality last stored.
    files.Queue(IDCANCEL);
    std::string unchanged = "kept";
    EXPECT_FALSE(SavePictureAs(&picture, unchanged, &prefs));
    // A cancelled export leaves the caller's path as it was.
    EXPECT_EQ(unchanged, "kept");
    EXPECT_EQ(files.dialogs.back().filterIndex, 1);
    EXPECT_FALSE(files.dialogs.back().open);
    EXPECT_EQ(files.dialogs.back().filters,
              (std::vector<std::string>{"JPEG file (*.jpg)", "Windows Bitmap file (*.bmp)"}));
}

TEST_F(DocumentImportTest, AnExportThatCannotBeWrittenSaysSoAndAsksAgain)
{
    CVantreliaDib picture;
    Make24Bit(picture, 8, 8, [](int, int) { return RGB(1, 2, 3); });
    const std::string existing = folder.Write("old.bmp", "keep me");
    // Both writers, JPEG and bitmap, must fail in the same way.
    for (int filter : {1, 2}) {
        SCOPED_TRACE(filter);
        prompter.messages.clear();
        // The parent folder does not exist, so the write fails and the file dialog returns; the
        // queued Cancel then ends the loop.
        files.Queue(IDOK, folder.Path("no-such-folder/new.bmp"), filter);
        files.Queue(IDCANCEL);
        std::string path;
        EXPECT_FALSE(SavePictureAs(&picture, path, &prefs));
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_NE(prompter.messages.front().text.find("new.bmp"), std::string::npos);
        // A failed export to another name must not touch the files already there.
        EXPECT_EQ(ReadBytes(existing), std::vector<BYTE>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    }
    // A written export leaves no temporary file behind.
    files.Queue(IDOK, existing, 2);
    std::string path;
    ASSERT_TRUE(SavePictureAs(&picture, path, &prefs));
    int files_in_folder = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path(""))) ++files_in_folder;
    EXPECT_EQ(files_in_folder, 1);
}

TEST_F(DocumentImportTest, TheImportDialogKeepsItsFilterOnlyAfterOk)
{
    const std::string picture = PictureFile("p.bmp", 10, 10);
    // Set to a value other than the starting one, so that a cancelled dialog can be seen both to
    // open on it and to leave it alone.
    g_nImportFilterIndex = 3;
    files.Queue(IDCANCEL);
    EXPECT_FALSE(doc.OnImport());
    EXPECT_EQ(g_nImportFilterIndex, 3);
    ASSERT_EQ(files.dialogs.size(), 1u);
    EXPECT_TRUE(files.dialogs[0].open);
    EXPECT_EQ(files.dialogs[0].title, "Import");
    EXPECT_EQ(files.dialogs[0].filterIndex, 3);
    EXPECT_EQ(files.dialogs[0].filters,
              (std::vector<std::string>{"Picture file (*.bmp;*.jpg;*.png)", "Dr.TEVLO PLUS file (*.tvq)",
                                        "Adobe Illustrator file (*.ai;*.eps)", "All Files (*.*)"}));

    files.Queue(IDOK, picture, 1);
    EXPECT_TRUE(doc.OnImport());
    // After OK the filter chosen replaces the 3 and becomes the start of the next dialog.
    EXPECT_EQ(g_nImportFilterIndex, 1);
    ASSERT_NE(OnlyPicture(), nullptr);
    // Filter 1 places the picture without a point.
    EXPECT_EQ(OnlyPicture()->m_rcBound.TopLeft(), CPoint(10000, 10000));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DocumentImportTest, ImportFailuresAndTheirMessages)
{
    // Matches none of the formats, so every reader has to refuse it before the message appears.
    const std::string binary = folder.Write("x.bin", std::string("\x01\x02\x03 not any known kind"));
    const std::string empty = folder.Write("empty.png", "");
    // The name ends like a picture's, so the extension cannot be the reason for the refusal.
    std::filesystem::create_directory(folder.Path("pictures.png"));
    // Nothing ever writes into it: a reader that opened it would wait for ever.
    const std::string fifo = folder.Path("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        int filter;  // 0: ImportFile itself
        std::string path;
        BOOL report;
        std::vector<std::string> messages;
    };
    // Each failure gives at most one message, however many readers were tried, and it names the
    // file without its folder. A backslash counts as a separator there, though on this platform it
    // is an ordinary character in a file name. The report flag decides just whether the message is
    // shown; the import fails either way.
    const Case cases[] = {
        {"filter 2 on another file falls back and reports", 2, binary, TRUE, {"x.bin has a bad format."}},
        {"filter 3 the same", 3, binary, TRUE, {"x.bin has a bad format."}},
        {"all files", 4, binary, TRUE, {"x.bin has a bad format."}},
        {"bad format without the report flag", 0, binary, FALSE, {}},
        {"missing with the report flag", 0, folder.Path("x.png"), TRUE, {"x.png was not found."}},
        {"missing without it", 0, folder.Path("x.png"), FALSE, {}},
        {"the title follows a backslash too", 0, folder.Path("a\\x.png"), TRUE, {"x.png was not found."}},
        {"an empty file", 0, empty, TRUE, {"empty.png has a bad format."}},
        // No regular file: refused before any reader tries it, as opening
        // it as a document is.
        {"a folder", 0, folder.Path("pictures.png"), TRUE, {"Access to pictures.png was denied."}},
        {"a FIFO", 0, fifo, TRUE, {"Access to pipe.png was denied."}},
        {"a FIFO through filter 1", 1, fifo, TRUE, {"Access to pipe.png was denied."}},
        {"a FIFO without the report flag", 0, fifo, FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.messages.clear();
        if (c.filter != 0) {
            // Through the dialog the import always reports, which is why these cases carry TRUE.
            files.Queue(IDOK, c.path, c.filter);
            EXPECT_FALSE(doc.OnImport());
        } else {
            EXPECT_FALSE(doc.ImportFile(c.path, c.report));
        }
        EXPECT_EQ(Messages(), c.messages);
        // A refused file must leave nothing on the page.
        EXPECT_TRUE(PageObjects().empty());
    }
}

TEST_F(DocumentImportTest, StopImportInADesignFileEndsQuietly)
{
    TvqBuilder b;
    // The 2 matches the two objects appended next.
    b.Header().U16(2);
    // The rectangle comes before the text on purpose: it has already been read when the missing
    // face stops the import, and it must not reach the page either.
    b.NewClass(3, "CDrawRect").Head(0, 0, 100, 100).RectBody(0, -1, -1, 4);
    b.NewClass(3, "CDrawText").Head(0, 200, 200, 300).TextBody(false, "Vantrelia Gone", u"Ab", false, CRect(0, 0, 1000, 500));
    const std::string path = b.Write(folder);
    // Filter 0 calls ImportFile directly; 2 and 4 go through the dialog to the same reader.
    for (int filter : {0, 2, 4}) {
        SCOPED_TRACE(filter);
        fonts.questions.clear();
        fonts.Queue({IDCANCEL, CReplaceFontDlg::kReplace, "", 0});
        if (filter == 0) {
            EXPECT_FALSE(doc.ImportFile(path, TRUE));
        } else {
            files.Queue(IDOK, path, filter);
            EXPECT_FALSE(doc.OnImport());
        }
        // The stop is recorded apart from an ordinary failure. Otherwise the remaining readers
        // would be tried and end in a bad format message.
        EXPECT_TRUE(doc.WasImportStopped());
        // One question per import: unlike opening a document, a stopped import is not tried a
        // second time.
        EXPECT_EQ(fonts.questions.size(), 1u);
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(PageObjects().empty());
    }
    // Answered, the same file imports with the origin side's rules.
    fonts.Queue({IDOK, CReplaceFontDlg::kReplace, "DejaVu Sans", 0});
    ASSERT_TRUE(doc.ImportFile(path, TRUE));
    EXPECT_EQ(PageObjects().size(), 2u);
    // Both objects come in as a single undo step, and both are selected.
    ExpectOneStepSelecting(2);
}

TEST_F(DocumentImportTest, EpsFilesWithAndWithoutTheCropMarkComment)
{
    // A filled triangle with corners at 100,200, 300,200 and 300,400 points.
    const std::string body = "100 200 m\n300 200 l\n300 400 l\nf\n";
    const std::string plain = folder.Write("plain.eps", Eps("", body));
    const std::string marked =
        folder.Write("marked.eps", Eps("%%CorvaneCropMark: 10 20 100 200 30 40 3\n", body));

    ASSERT_TRUE(doc.ImportAiFile(plain));
    ASSERT_EQ(PageObjects().size(), 1u);
    CRect bounds = PageObjects().front()->m_rcPolyBounds;
    // Without the crop-mark comment the drawing is moved to the origin, whatever its place in the
    // file.
    EXPECT_EQ(bounds.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(doc.m_printCutInfo.m_bPrintAndCut, 0);
    ExpectOneStepSelecting(1);

    // The first import posted its command already, and the helper accepts just one.
    host.posted.clear();
    ASSERT_TRUE(doc.ImportAiFile(marked));
    ASSERT_EQ(PageObjects().size(), 1u);
    // Kept where the file puts it: y negated, shifted down by the crop-mark
    // area's length plus twice its base.
    const CPrintCutInfo& info = doc.m_printCutInfo;
    EXPECT_EQ(info.m_bPrintAndCut, 1);
    // A point is 25400 / 72 = 352.78 units, and the crop-mark values are cut to whole units: 10
    // points give 3527, 20 give 7055, 100 give 35277 and 200 give 70555.
    EXPECT_EQ(CPoint(info.m_nBaseX, info.m_nBaseY), CPoint(3527, 7055));
    EXPECT_EQ(CSize(info.m_nWidth, info.m_nLength), CSize(35277, 70555));
    EXPECT_EQ(CSize(info.m_nWidthCopy, info.m_nLengthCopy), CSize(35277, 70555));
    EXPECT_EQ(info.m_nLayoutPoints, 0);
    bounds = PageObjects().front()->m_rcPolyBounds;
    // The shift is 70555 + 14110 = 84665. The triangle's highest point, 400 points up, is 141111
    // units; negated and shifted, its top lies at -56446. The tolerance of 2 absorbs the rounding
    // of the separate conversions.
    const int shift = 70555 + 2 * 7055;
    EXPECT_NEAR(bounds.left, 35278, 2);
    EXPECT_NEAR(bounds.top, -141111 + shift, 2);
    ExpectOneStepSelecting(1);
}

TEST_F(DocumentImportTest, PlotterFiles)
{
    // A closed square with one corner at 0,0 and a separate line beside it, each started by a
    // pen-up move.
    const std::string good = folder.Write("cut.plt", "IN;PU0,0;PD400,0,400,400,0,400,0,0;PU800,800;PD1200,800;");
    ASSERT_TRUE(doc.ImportFile(good, TRUE));
    const auto objects = PageObjects();
    ASSERT_FALSE(objects.empty());
    // Not moved to the origin: y negated, shifted down by the media height.
    CRect all;
    doc.m_pCurPage->m_objects.GetBoundRect(all);
    EXPECT_EQ(all.left, 0);
    // The lowest plotter y is 0, so after the negation it lands exactly on the media height of
    // 200000. The left edge stays at 0.
    EXPECT_EQ(all.bottom, 200000);
    // Compared with the count found above, so the test does not depend on how the reader divides
    // the strokes into objects.
    ExpectOneStepSelecting(objects.size());

    // Without a pen-up the plotter reader refuses it; the picture reader too.
    const std::string noPenUp = folder.Write("nopu.plt", "IN;PD400,0,400,400;");
    // Called directly, the reader refuses without a message; the one message expected below comes
    // from ImportFile, after its last reader has failed too.
    EXPECT_FALSE(doc.ImportQxglFile(noPenUp));
    EXPECT_FALSE(doc.ImportFile(noPenUp, TRUE));
    EXPECT_EQ(Messages(), std::vector<std::string>{"nopu.plt has a bad format."});
}

TEST_F(DocumentImportTest, ImportFileTriesPicturesLastAtThePointer)
{
    const std::string picture = PictureFile("p.bmp", 100, 50);
    ASSERT_TRUE(doc.ImportFile(picture, TRUE));
    ASSERT_NE(OnlyPicture(), nullptr);
    // The pointer's screen point, through the client area, is the corner.
    CPoint expected = view->ToLogical(CPoint(host.screenCursor.x - host.screenOrigin.x, host.screenCursor.y - host.screenOrigin.y));
    // Converts the point in place, from the view's logical coordinates to the document's.
    view->ClientToDoc(expected);
    EXPECT_EQ(OnlyPicture()->m_rcBound.TopLeft(), expected);
    // The usual size of 100 by 50 pixels, plus the 2 units by which a picture object's bounds
    // grow.
    EXPECT_EQ(OnlyPicture()->m_rcBound.Size(), CSize(26458 + 2, 13229 + 2));
    ExpectOneStepSelecting(1);
}

TEST_F(DocumentImportTest, SymbolsAreCentredOnAPointOrMovedToTheOrigin)
{
    // A symbol file of two boxes grouped.
    CVantreliaDoc source;
    source.m_sizeMedia = CSize(100000, 200000);
    source.OnNewDocument();
    // The list of members is handed to the group object, which is added to the page after the two
    // boxes. The symbol therefore holds three objects, the number each insertion adds.
    auto* members = new CDrawObjectList;
    for (int x : {20000, 40000}) {
        CDrawCurve* box = NewBox(x, 30000, 10000, 10000);
        box->m_pDocument = &source;
        source.m_pCurPage->AddObject(box, TRUE);
        members->AddTail(box);
    }
    members->MakeGroup(&source, FALSE, 0);
    source.m_pCurPage->AddObject(new CDrawGroup(members, &source), FALSE);
    const std::string path = folder.Path("symbol.vnl");
    ASSERT_TRUE(source.OnSaveDocument(path));

    // Inserted twice, each copy's group takes its own members under an id
    // of its own.
    ASSERT_TRUE(doc.InsertSymbol(path, nullptr));
    const CPoint client(200, 150);
    // Inserted without undoing the first copy: two groups with one id would claim each other's
    // members.
    ASSERT_TRUE(doc.InsertSymbol(path, &client));
    std::vector<CDrawGroup*> frames;
    for (CDrawObject* object : PageObjects())
        if (auto* frame = dynamic_cast<CDrawGroup*>(object)) frames.push_back(frame);
    ASSERT_EQ(frames.size(), 2u);
    for (CDrawGroup* frame : frames) {
        ASSERT_NE(frame->m_pMembers, nullptr);
        ASSERT_EQ(frame->m_pMembers->GetCount(), 2);
        // Every member must carry the id of the group that lists it, or the copy's frame and its
        // boxes would have come apart.
        for (POSITION pos = frame->m_pMembers->GetHeadPosition(); pos != nullptr;)
            EXPECT_EQ(frame->m_pMembers->GetNextObject(pos)->GetGroupId(), frame->GetGroupId());
    }
    EXPECT_NE(frames[0]->GetGroupId(), frames[1]->GetGroupId());
    doc.OnEditUndo();
    // Each insertion is its own undo step, so one undo leaves the three objects of the first copy.
    ASSERT_EQ(PageObjects().size(), 3u);
    doc.OnEditUndo();
    ASSERT_TRUE(PageObjects().empty());

    ASSERT_TRUE(doc.InsertSymbol(path, &client));
    ASSERT_EQ(PageObjects().size(), 3u);
    CRect bounds;
    doc.m_pCurPage->m_objects.GetBoundRect(bounds);
    // A copy, because the conversion overwrites its argument and the client point is needed
    // unchanged.
    CPoint centre = client;
    view->ClientToDocPoint(centre);
    EXPECT_EQ(CPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2), centre);
    EXPECT_EQ(view->GetSelectedObjects().size(), 3u);
    // Inserting a symbol selects its objects but posts no tool change, unlike an import.
    EXPECT_TRUE(host.posted.empty());
    doc.OnEditUndo();
    EXPECT_TRUE(PageObjects().empty());

    ASSERT_TRUE(doc.InsertSymbol(path, nullptr));
    doc.m_pCurPage->m_objects.GetBoundRect(bounds);
    EXPECT_EQ(bounds.TopLeft(), CPoint(0, 0));
    // The boxes span x from 20000 to 50000 and y from 30000 to 40000. The move to the origin keeps
    // that size.
    EXPECT_EQ(bounds.Size(), CSize(30000, 10000));
    doc.OnEditUndo();

    // The file's origin side comes back to a caller that asks.
    view->m_nDeviceFlags = DEVCAP_ORIGIN_LOWER;
    ASSERT_TRUE(doc.InsertSymbol(path, nullptr));
    const std::string lowerPath = folder.Path("lower.vnl");
    ASSERT_TRUE(doc.OnSaveDocument(lowerPath));
    doc.OnEditUndo();
    // Put back before the file is read, so the side of 1 below can come from the file alone and
    // not from the view.
    view->m_nDeviceFlags = 0;
    CDrawObjectList read;
    // Starts at a value that is neither side, so an argument left unset would be noticed.
    int side = -1;
    ASSERT_TRUE(doc.LoadObjectsFromFile(lowerPath, &read, &side));
    EXPECT_EQ(side, 1);
    EXPECT_EQ(read.GetCount(), 3);
    for (POSITION pos = read.GetHeadPosition(); pos != nullptr;) {
        CDrawObject* object = read.GetNextObject(pos);
        // The objects read belong to the caller. They are taken off the document before being
        // deleted, so that their destruction does not involve it.
        object->m_pDocument = nullptr;
        delete object;
    }

    // A damaged symbol inserts nothing and says nothing.
    std::vector<BYTE> bytes = ReadBytes(path);
    // Half the file still starts like a proper document, so reading fails partway through and not
    // at the first bytes.
    bytes.resize(bytes.size() / 2);
    WriteBytes(path, bytes);
    EXPECT_FALSE(doc.InsertSymbol(path, nullptr));
    EXPECT_FALSE(doc.InsertSymbol(folder.Path("missing.vnl"), nullptr));
    EXPECT_TRUE(PageObjects().empty());
    EXPECT_TRUE(Messages().empty());
    // The version is global and changes while a file is read; a failed read has to put it back, or
    // later reads and writes would use the wrong one.
    EXPECT_EQ(g_nDocVersion, kCurrentDocVersion);
}

TEST_F(DocumentImportTest, AcquireInsertsTheScannedPictureTenMillimetresFromTheOrigin)
{
    CScriptedSourceManager manager;
    CScriptedMessagePump pump;
    SetTwainEnvironment(&manager, &pump);
    std::vector<bool> windowEnabled;
    // Records each switch of the main window in place of disabling a real one.
    view->m_printHooks.enableMainWindow = [&](bool on) { windowEnabled.push_back(on); };

    // The source delivers two images in turn; the last one is inserted.
    manager.events = {MSG_XFERREADY};
    manager.images = {{TWRC_XFERDONE, GreyPackedDib(30, 20, 10)}, {TWRC_XFERDONE, GreyPackedDib(100, 50, 200)}};
    // The number of images still waiting after each transfer: 1 after the first asks for another,
    // and 0 ends the session.
    manager.counts = {1, 0};
    questions.picture = {CSavePictureDlg::kDontSave};
    doc.OnAcquireImage();
    EXPECT_EQ(windowEnabled, (std::vector<bool>{false, true}));
    // One question for two images: the first was dropped without being offered for saving.
    EXPECT_EQ(questions.pictureQuestions, 1);
    CDrawPicture* picture = OnlyPicture();
    ASSERT_NE(picture, nullptr);
    // The size of the second image, 100 by 50 pixels; the first, of 30 by 20, would end at 17938
    // and 15292 before the growth by 2.
    EXPECT_EQ(picture->m_rcBound, Placed(CRect(10000, 10000, 36458, 23229)));
    EXPECT_EQ(picture->GetPath(), "");
    EXPECT_EQ(picture->GetImage()->GetBitCount(), 8);
    doc.OnEditUndo();

    // Cancelled by the source: nothing inserted, the window enabled again.
    windowEnabled.clear();
    // A message that means nothing to the session comes first and must not end it; the close
    // request then does.
    manager.events = {MSG_NULL, MSG_CLOSEDSREQ};
    doc.OnAcquireImage();
    // The window has to be enabled again on this path as well, or the program would no longer take
    // input.
    EXPECT_EQ(windowEnabled, (std::vector<bool>{false, true}));
    EXPECT_TRUE(PageObjects().empty());

    // Select Source asks the manager and changes nothing in the document.
    manager.log.clear();
    doc.OnSelectTwainSource();
    // The calls nest: what is loaded and opened first is closed and unloaded last, with the user's
    // choice in between.
    EXPECT_EQ(manager.log, (std::vector<std::string>{"load", "OPENDSM", "GETDEFAULT", "USERSELECT", "CLOSEDSM", "unload"}));
    EXPECT_TRUE(PageObjects().empty());

    // Without a manager both commands end silently.
    SetTwainEnvironment(nullptr, nullptr);
    doc.OnAcquireImage();
    doc.OnSelectTwainSource();
    EXPECT_TRUE(PageObjects().empty());
    EXPECT_TRUE(Messages().empty());
}
