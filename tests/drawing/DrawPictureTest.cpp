/*
 * Tests the picture object of a drawing: how it takes an image and blends it for display, keeps
 * its aspect when resized, and stores and finds its file's path relative to the document. No image
 * file is opened, because the fixture installs a maker whose images look paths up in a table of
 * sizes. That table also counts loads and can make copying or blending fail. Images reach it
 * through a global pointer, so copying, blending and loading work only while a fixture test is
 * running. Records pass through memory files that report a chosen document path, where an empty
 * path stands for undo or clipboard data.
 */
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/DrawClasses.h"
#include "drawing/DrawPicture.h"
#include "drawing/DrawWindow.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "tests/ArchiveTestUtil.h"
#include "tests/drawing/DrawTestSupport.h"

namespace {

// Images whose files are a table of sizes: what the picture object asks of
// its image, without reading real files.
struct ImageWorld {
    struct File {
        int width, height, bits;
    };
    std::map<std::string, File> files;
    // Counts attempts to load, including those for paths missing from the table. Tests compare it
    // before and after a step to see whether a file was read.
    int loads = 0;
    // These two switches stay on until the test turns them off, so later images in the same test
    // fail too.
    bool copyFails = false;
    bool tintFails = false;
};
// The image maker takes no arguments, so the images it creates can reach the running test's table
// only through a global.
ImageWorld* g_world = nullptr;

// An image reduced to its size and depth, plus the colour and percentage it was blended with. A
// width above zero counts as having an image.
class CScriptedImage : public CPictureImage {
public:
    BOOL HasImage() const override { return width > 0; }
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    int GetBitCount() const override { return bits; }
    BOOL CopyImage(const CPictureImage& source) override
    {
        // A refused copy leaves this image as it was; an empty source is refused like a scripted
        // failure.
        if (g_world->copyFails || !source.HasImage()) return FALSE;
        width = source.GetWidth();
        height = source.GetHeight();
        bits = source.GetBitCount();
        return TRUE;
    }
    BOOL ConvertDepth(int b) override
    {
        bits = b;
        return TRUE;
    }
    // Takes its size from the source, is 24 bits deep whatever the source was, and records colour
    // and percentage for the test. When blending is set to fail, a new image stays empty.
    BOOL TintImage(const CPictureImage& source, COLORREF c, int p, const DibRowProgress&) override
    {
        if (g_world->tintFails) return FALSE;
        width = source.GetWidth();
        height = source.GetHeight();
        bits = 24;
        colour = c;
        percent = p;
        return TRUE;
    }
    BOOL Draw(DeviceContext*, const CRect*) override { return HasImage(); }
    BOOL LoadFile(const std::string& path) override
    {
        // Counted before the lookup, so an attempt on a missing file shows up as well.
        ++g_world->loads;
        auto it = g_world->files.find(path);
        if (it == g_world->files.end()) return FALSE;
        width = it->second.width;
        height = it->second.height;
        bits = it->second.bits;
        return TRUE;
    }

    int width = 0, height = 0, bits = 0;
    COLORREF colour = 0;
    // Stays at -1, which is no percentage, until the image has been blended.
    int percent = -1;
};

std::unique_ptr<CPictureImage> MakeScripted() { return std::make_unique<CScriptedImage>(); }

class DrawPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDrawingClasses();
        g_world = &world;
        // The maker is shared by all pictures in the process, so the one in use before is kept and
        // put back in TearDown.
        previous = SetPictureImageMaker(&MakeScripted);
    }
    void TearDown() override
    {
        // The maker goes back before the table pointer is cleared, so no scripted image can be
        // made without a table.
        SetPictureImageMaker(previous);
        g_world = nullptr;
    }

    // The cast relies on the display image having come from MakeScripted. A null display image
    // stays null.
    static const CScriptedImage* Display(const CDrawPicture& p)
    {
        return static_cast<const CScriptedImage*>(p.GetDisplayImage());
    }

    // A picture inserted at the document rectangle from an image of w x h.
    std::unique_ptr<CDrawPicture> Inserted(const CRect& rect, int w, int h, const char* path = "/pictures/p.jpg")
    {
        auto picture = std::make_unique<CDrawPicture>(rect, path);
        // A local that is gone when the helper returns, so the picture has to keep its own copy of
        // the image.
        CScriptedImage source;
        source.width = w;
        source.height = h;
        source.bits = 24;
        // White at 30 percent is the state tests start from; building the display again with these
        // values must do nothing.
        EXPECT_TRUE(picture->SetImage(source, RGB(255, 255, 255), 30));
        return picture;
    }

    ImageWorld world;
    PictureImageMaker previous = nullptr;
};

// A file of the given path, for records that read their file's path.
class CNamedMemFile : public CMemFile {
public:
    // Reports a path chosen by the test. Records use it as the document's path, and an empty one
    // means the stream has no file behind it.
    explicit CNamedMemFile(std::string path, std::vector<BYTE> data = {}) : CMemFile(std::move(data)), m_path(std::move(path)) {}
    std::string GetFilePath() const override { return m_path; }

private:
    std::string m_path;
};

std::vector<BYTE> Store(CDrawPicture& picture, const std::string& documentPath)
{
    CNamedMemFile file(documentPath);
    {
        CArchive ar(&file, CArchive::store);
        picture.Serialize(ar);
        // Flushes the archive's buffer; without it Detach could hand out an incomplete record.
        ar.Close();
    }
    return file.Detach();
}

// The stored path: the text after the base record.
std::string StoredText(CDrawPicture& picture, const std::string& documentPath)
{
    std::string text;
    LoadWith(Store(picture, documentPath), [&](CArchive& ar) {
        CDrawObject base;
        // Reads the part of the record that belongs to the base class, which leaves the archive
        // exactly at the stored path. What follows the path is not read.
        base.CDrawObject::Serialize(ar);
        ar >> text;
    });
    return text;
}

// Reads into a picture supplied by the caller, so a test can also load a record over an existing
// picture, as undo does.
void Load(CDrawPicture& picture, const std::vector<BYTE>& bytes, const std::string& documentPath,
          CDrawDocument* document = nullptr)
{
    CNamedMemFile file(documentPath, bytes);
    CArchive ar(&file, CArchive::load);
    CArchiveDocumentScope scope(ar, document);
    picture.Serialize(ar);
}

// Only notes the objects it is handed and does not take ownership, so a test may pass pictures
// that live on the stack.
class CPendingDocument : public CFakeDocument {
public:
    std::vector<std::pair<CDrawObject*, CDrawObject*>> pending;
    void AddPendingObject(CDrawObject* o, CDrawObject* r) override { pending.emplace_back(o, r); }
};

class CMenuWindow : public CDrawWindow {
public:
    // The offset differs in x and y, so a converted point can be told from an unconverted one and
    // swapped axes would show.
    CPoint ClientToScreen(const CPoint& p) const override { return CPoint(p.x + 100, p.y + 200); }
    void TrackPopupMenu(UINT id, int popup, UINT, int x, int y) override
    {
        menu = id;
        index = popup;
        at = CPoint(x, y);
    }
    UINT menu = 0;
    // Starts at -1, so popup index 0 proves that a menu was really shown.
    int index = -1;
    CPoint at;
};

}  // namespace

TEST_F(DrawPicture, APictureKeepsItsAspectAndIsNeverEmpty)
{
    CDrawPicture picture;
    EXPECT_TRUE(picture.m_bKeepProportions);
    EXPECT_TRUE(picture.IsPicture());
    EXPECT_FALSE(picture.IsEmpty());
    EXPECT_EQ(picture.GetImage(), nullptr);
    EXPECT_EQ(picture.m_nDensity, 0);
    EXPECT_STREQ(picture.GetRuntimeClass()->m_lpszClassName, "CDrawPicture");
    EXPECT_EQ(picture.GetRuntimeClass()->GetSchema(), 1u);
    EXPECT_EQ(CRuntimeClass::FromName("CDrawPicture"), RUNTIME_CLASS(CDrawPicture));

    // Never rotated: mode 2 is taken as 1; four handles in mode 1, eight in 3.
    struct Case {
        int mode, kept, handles;
    };
    // The cases run on one object in turn, so each mode must replace the one before it. Mode 2
    // ends as mode 1 with four handles.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 4}, Case{2, 1, 4}, Case{3, 3, 8}}) {
        picture.SetSelectionMode(c.mode, 0);
        EXPECT_EQ(picture.m_nSelectionMode, c.kept) << c.mode;
        EXPECT_EQ(picture.GetHandleCount(), c.handles) << c.mode;
    }

    for (UINT id : {32896u, 32900u, 32903u, 32928u}) EXPECT_TRUE(picture.IsCommandEnabled(id)) << id;
    for (UINT id : {32880u, 32895u, 32904u, 32912u, 32914u}) EXPECT_FALSE(picture.IsCommandEnabled(id)) << id;
}

TEST_F(DrawPicture, SetImageKeepsTheDocumentRectangle)
{
    auto picture = Inserted(CRect(10000, 10000, 30000, 20000), 200, 100);
    // The local rectangle is measured in image pixels; the scales map it onto the document
    // rectangle.
    EXPECT_EQ(picture->m_rcLocal, CRect(0, 0, 200, 100));
    // Scales from the handle bounds, which the rectangle constructor makes
    // one unit larger all round.
    EXPECT_DOUBLE_EQ(picture->m_dScaleX, 20002.0 / 200);
    // The rectangle is 10000 high and grows by one unit at top and bottom: 10002 / 100 gives
    // 100.02 units for a pixel.
    EXPECT_DOUBLE_EQ(picture->m_dScaleY, 10002.0 / 100);
    EXPECT_EQ(picture->m_ptHandles[1], CPoint(10000, 10000));
    EXPECT_EQ(picture->m_rcPolyBounds, picture->m_rcBound);
    ASSERT_NE(Display(*picture), nullptr);
    EXPECT_EQ(Display(*picture)->colour, RGB(255, 255, 255));
    EXPECT_EQ(Display(*picture)->percent, 30);

    // A failed copy does not bring the old image back: the picture ends up with neither a source
    // nor a display image.
    world.copyFails = true;
    CScriptedImage source;
    source.width = 5;
    source.height = 5;
    EXPECT_FALSE(picture->SetImage(source, 0, 50));
    EXPECT_EQ(picture->GetImage(), nullptr);
    EXPECT_EQ(picture->GetDisplayImage(), nullptr);
}

TEST_F(DrawPicture, TheDisplayImageIsBuiltOnceForAColourAndDensity)
{
    auto picture = Inserted(CRect(0, 0, 1000, 1000), 10, 10);
    const CPictureImage* first = picture->GetDisplayImage();
    // Same colour and density as in Inserted, so the call succeeds without building, and the
    // unchanged pointer proves it.
    EXPECT_TRUE(picture->BuildDisplayImage(RGB(255, 255, 255), 30));
    EXPECT_EQ(picture->GetDisplayImage(), first);
    EXPECT_TRUE(picture->BuildDisplayImage(RGB(0, 0, 255), 60));
    EXPECT_EQ(Display(*picture)->colour, RGB(0, 0, 255));
    EXPECT_EQ(picture->m_nDensity, 60);

    // A failed blend stays, and is not retried for the same values.
    world.tintFails = true;
    EXPECT_FALSE(picture->BuildDisplayImage(RGB(1, 1, 1), 10));
    ASSERT_NE(picture->GetDisplayImage(), nullptr);
    EXPECT_FALSE(picture->GetDisplayImage()->HasImage());
    // The values match the attempt that just failed, so nothing is built and the call reports
    // success although the display image is empty. A retry here would return FALSE, since blending
    // still fails.
    EXPECT_TRUE(picture->BuildDisplayImage(RGB(1, 1, 1), 10));
    EXPECT_TRUE(picture->Update(0));

    // Released displays are built again by Update.
    world.tintFails = false;
    picture->ReleaseResources();
    EXPECT_EQ(picture->GetDisplayImage(), nullptr);
    // The colour and density have not changed since the failed attempt, but after a release there
    // is no display image, and that alone makes Update build one.
    EXPECT_TRUE(picture->Update(0));
    ASSERT_NE(Display(*picture), nullptr);
    EXPECT_TRUE(Display(*picture)->HasImage());

    CDrawPicture none;
    // With no source image there is nothing to blend, which counts as success and leaves the
    // display image null.
    EXPECT_TRUE(none.BuildDisplayImage(RGB(1, 2, 3), 40));
    EXPECT_EQ(none.GetDisplayImage(), nullptr);
}

TEST_F(DrawPicture, UpdateReadsAMissingImageAndConvertsItsDepth)
{
    world.files["/p/four.png"] = {8, 4, 4};
    world.files["/p/deep.bmp"] = {8, 4, 32};
    CDrawPicture picture;
    picture.m_strPath = "/p/four.png";
    EXPECT_TRUE(picture.Update(0));
    ASSERT_NE(picture.GetImage(), nullptr);
    // The depth read from the file is converted: 4 bits go up to 8 here, and 32 come down to 24
    // below.
    EXPECT_EQ(picture.GetImage()->GetBitCount(), 8);
    CDrawPicture deep;
    deep.m_strPath = "/p/deep.bmp";
    EXPECT_TRUE(deep.Update(0));
    EXPECT_EQ(deep.GetImage()->GetBitCount(), 24);

    // An unreadable file leaves no image and no display; the object stays.
    CDrawPicture missing;
    missing.m_strPath = "/p/missing.png";
    // Update still reports success when the file is missing.
    EXPECT_TRUE(missing.Update(0));
    EXPECT_EQ(missing.GetImage(), nullptr);
    EXPECT_EQ(missing.GetDisplayImage(), nullptr);
}

TEST_F(DrawPicture, SetPathToAnotherSizeKeepsTopLeftAndHeight)
{
    world.files["/p/wide.png"] = {400, 100, 24};
    world.files["/p/same.png"] = {200, 100, 24};
    auto picture = Inserted(CRect(10000, 10000, 30000, 20000), 200, 100);
    const CPoint topLeft = picture->m_ptHandles[1];
    const int height = picture->m_rcBound.Height();

    const int loads = world.loads;
    picture->SetPath("/pictures/p.jpg");  // the same path: nothing happens
    EXPECT_EQ(world.loads, loads);

    picture->SetPath("/p/wide.png");
    EXPECT_EQ(picture->GetPath(), "/p/wide.png");
    EXPECT_EQ(picture->m_rcLocal, CRect(0, 0, 400, 100));
    EXPECT_EQ(picture->m_ptHandles[1], topLeft);
    EXPECT_EQ(picture->m_rcBound.Height(), height);
    // The height is kept and the new image is 4 to 1, so a picture about 20000 wide becomes about
    // 40000 wide. The tolerance of 4 allows for rounding.
    EXPECT_NEAR(picture->m_rcBound.Width(), 4 * height, 4);
    ASSERT_NE(picture->GetDisplayImage(), nullptr);
    EXPECT_EQ(picture->GetDisplayImage()->GetWidth(), 400);

    // A picture of the same pixel size keeps its rectangle as it is.
    const CRect before = picture->m_rcBound;
    // Another path with the same 400 by 100 pixels: what decides whether the rectangle changes is
    // the pixel size, not the path.
    world.files["/p/wide2.png"] = {400, 100, 24};
    picture->SetPath("/p/wide2.png");
    EXPECT_EQ(picture->m_rcBound, before);

    // The new path is kept even though its file cannot be read. The old image goes, and the
    // rectangle stays so the picture holds its place.
    picture->SetPath("/p/missing.png");
    EXPECT_EQ(picture->GetImage(), nullptr);
    EXPECT_EQ(picture->GetPath(), "/p/missing.png");
    EXPECT_EQ(picture->m_rcBound, before);
}

TEST_F(DrawPicture, CornersResizeKeepingTheAspectEdgesDoNothing)
{
    auto picture = Inserted(CRect(0, 0, 20000, 10000), 200, 100);
    const CRect before = picture->m_rcBound;
    for (int edge = 5; edge <= 8; ++edge) {
        CPoint start;
        // A drag begins with BeginDrag for the same handle. Handles 5 to 8 are the edges, and the
        // far target point shows that they are ignored, not just limited.
        picture->BeginDrag(start, edge, 0, 0);
        EXPECT_FALSE(picture->DragHandle(edge, 50000, 50000, 0)) << edge;
        EXPECT_EQ(picture->m_rcBound, before) << edge;
    }
    CPoint start;
    picture->BeginDrag(start, 3, 0, 0);
    // The target lies 40000 across and 11000 down, far from the picture's 2 to 1, so the result
    // cannot simply follow the pointer on both axes.
    EXPECT_TRUE(picture->DragHandle(3, 40000, 11000, 0));
    EXPECT_NEAR(static_cast<double>(picture->m_rcBound.Width()) / picture->m_rcBound.Height(), 2.0, 0.01);
    EXPECT_EQ(picture->m_rcPolyBounds, picture->m_rcBound);
}

TEST_F(DrawPicture, TheContextMenuIsThePictureMenu)
{
    CDrawPicture picture;
    CMenuWindow window;
    picture.ShowContextMenu(&window, 30, 40);
    EXPECT_EQ(window.menu, IDR_PICTURE_CONTEXT);
    EXPECT_EQ(window.index, 0);
    EXPECT_EQ(window.at, CPoint(30, 40));
    // A position of (-1, -1) is what Windows sends when the menu is opened from the keyboard. The
    // menu then goes to the window's own origin, which this window converts to (100, 200). The
    // point (30, 40) above was already in screen coordinates and passed through unchanged.
    picture.ShowContextMenu(&window, -1, -1);
    EXPECT_EQ(window.at, CPoint(100, 200));

    std::size_t count = 0;
    const MenuPopupResource* popups = FindContextMenu(IDR_PICTURE_CONTEXT, &count);
    ASSERT_EQ(count, 1u);
    std::vector<UINT> ids;
    // Entries with id 0 carry no command and are left out of the comparison.
    for (std::size_t i = 0; i < popups[0].count; ++i)
        if (popups[0].items[i].id != 0) ids.push_back(popups[0].items[i].id);
    EXPECT_EQ(ids, (std::vector<UINT>{57635, 57634, 57632, 32800, 32928, 32914}));
}

TEST_F(DrawPicture, ClonesCarryPathColourDensityAndPicture)
{
    // A picture without a file keeps its image in its copies.
    auto picture = Inserted(CRect(0, 0, 3000, 3000), 30, 30, "");
    // Set directly, without building the display image again, so the copy must take over the field
    // itself.
    picture->m_nDensity = 45;
    // The path is empty, so the copy cannot get its image from a file; it must take the image from
    // the original.
    std::unique_ptr<CDrawObject> clone(picture->Clone());
    ASSERT_NE(clone, nullptr);
    auto* copy = static_cast<CDrawPicture*>(clone.get());
    EXPECT_EQ(copy->GetPath(), "");
    EXPECT_EQ(copy->m_nDensity, 45);
    EXPECT_EQ(copy->m_crTint, RGB(255, 255, 255));
    ASSERT_NE(copy->GetImage(), nullptr);
    EXPECT_EQ(copy->GetImage()->GetWidth(), 30);
    EXPECT_EQ(copy->m_rcBound, picture->m_rcBound);
    EXPECT_NE(copy->GetDisplayImage(), nullptr);
}

TEST_F(DrawPicture, StoredPathsAreRelativeToTheDocument)
{
    struct Case {
        const char* picture;
        const char* document;
        const char* stored;
    };
    // Shared leading folders are dropped and each document folder left over becomes one step up.
    // For /x/y/p.jpg and /a/b/doc.vnl nothing is shared, so a and b give two steps, followed by x
    // and y. Without a document path, or with a drive letter, the path is stored as it is.
    const Case cases[] = {
        {"/a/p.jpg", "/a/doc.vnl", ".\\p.jpg"},
        {"/a/img/p.jpg", "/a/doc.vnl", ".\\img\\p.jpg"},
        {"/img/p.jpg", "/a/doc.vnl", "..\\img\\p.jpg"},
        {"/x/y/p.jpg", "/a/b/doc.vnl", "..\\..\\x\\y\\p.jpg"},
        {"/a/p.jpg", "", "/a/p.jpg"},
        {"C:\\a\\p.jpg", "/a/doc.vnl", "C:\\a\\p.jpg"},
        {"", "/a/doc.vnl", ""},
    };
    for (const Case& c : cases) {
        CDrawPicture picture;
        picture.m_strPath = c.picture;
        EXPECT_EQ(StoredText(picture, c.document), c.stored) << c.picture << " from " << c.document;
    }
}

TEST_F(DrawPicture, StoredPathsResolveFromTheDocumentsFolder)
{
    struct Case {
        const char* stored;
        const char* document;
        const char* path;
    };
    // Both kinds of slash separate folders, and a leading one of either kind makes the path
    // absolute. Steps up are folded in, so img\..\p.jpg loses its folder, and steps beyond the
    // root stop there: three from /b still give /p.jpg. Paths with a drive letter come back
    // unchanged.
    const Case cases[] = {
        {".\\img\\p.jpg", "/b/doc.vnl", "/b/img/p.jpg"},
        {"..\\img\\p.jpg", "/b/c/doc.vnl", "/b/img/p.jpg"},
        {"./img/p.jpg", "/b/doc.vnl", "/b/img/p.jpg"},
        {"img\\..\\p.jpg", "/b/doc.vnl", "/b/p.jpg"},
        {"..\\..\\..\\p.jpg", "/b/doc.vnl", "/p.jpg"},
        {"/abs/p.jpg", "/b/doc.vnl", "/abs/p.jpg"},
        {"\\abs\\p.jpg", "/b/doc.vnl", "/abs/p.jpg"},
        {"D:\\b\\img\\p.jpg", "/b/doc.vnl", "D:\\b\\img\\p.jpg"},
        {"", "/b/doc.vnl", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PictureFilePath(c.stored, c.document), c.path) << c.stored;
}

TEST_F(DrawPicture, RecordsReadTheFileAgainOnlyWhenThePathChanged)
{
    world.files["/docs/img/p.jpg"] = {40, 20, 24};
    auto picture = Inserted(CRect(0, 0, 4000, 2000), 40, 20, "/docs/img/p.jpg");
    // The document's folder is /docs, so the record holds the path as .\img\p.jpg and not the full
    // one.
    const std::vector<BYTE> stored = Store(*picture, "/docs/doc.vnl");

    // Opened from another folder, the relative path follows the document.
    world.files["/moved/img/p.jpg"] = {40, 20, 24};
    CDrawPicture moved;
    // Taken just before the load, so the comparison below shows that exactly one file was read.
    const int loads = world.loads;
    Load(moved, stored, "/moved/doc.vnl");
    EXPECT_EQ(moved.GetPath(), "/moved/img/p.jpg");
    EXPECT_EQ(world.loads, loads + 1);
    ASSERT_NE(moved.GetImage(), nullptr);
    EXPECT_NE(moved.GetDisplayImage(), nullptr);

    // The same state read back into the object (undo) reads nothing.
    const std::vector<BYTE> state = Store(moved, "");
    // With no document path the full path was stored, so it equals the one the picture already has
    // and the image is kept.
    Load(moved, state, "");
    EXPECT_EQ(world.loads, loads + 1);
    EXPECT_EQ(moved.GetPath(), "/moved/img/p.jpg");

    // A failed display image fails the record.
    world.tintFails = true;
    CDrawPicture failing;
    // The image file itself is found in the table here; it is the failed blending that makes the
    // load throw.
    EXPECT_THROW(Load(failing, stored, "/moved/doc.vnl"), CArchiveException);
}

TEST_F(DrawPicture, APictureWithoutAFileIsPutAsideOnlyWhenAFileIsRead)
{
    auto picture = Inserted(CRect(0, 0, 3000, 3000), 30, 30, "");
    CPendingDocument document;
    const std::vector<BYTE> fromFile = Store(*picture, "/docs/doc.vnl");
    CDrawPicture opened;
    Load(opened, fromFile, "/docs/doc.vnl", &document);
    ASSERT_EQ(document.pending.size(), 1u);
    // The document is given the very object being read, with no second object to go with it.
    EXPECT_EQ(document.pending[0].first, &opened);
    EXPECT_EQ(document.pending[0].second, nullptr);

    // Undo and clipboard streams have no file: the picture stays.
    CDrawPicture restored;
    // Uses the same document, so the count staying at 1 shows that nothing was added by this load.
    Load(restored, Store(*picture, ""), "", &document);
    EXPECT_EQ(document.pending.size(), 1u);
}

TEST_F(DrawPicture, StoredPathsCrossTheCodePage)
{
    // A folder with a Japanese name, under the Japanese code page: stored as
    // code-page bytes, found again as a UTF-8 file name.
    ::setenv("VANTRELIA_CODEPAGE", "932", 1);
    // Must follow the change of the environment variable, so that the code page is worked out
    // again from the new value.
    ResetAnsiCodePage();
    const std::string folder = "/\xE5\x86\x99\xE7\x9C\x9F";  // 写真
    CDrawPicture picture;
    picture.m_strPath = folder + "/img/p.jpg";
    const std::string stored = StoredText(picture, folder + "/doc.vnl");
    // Picture and document share the Japanese folder, so its name is dropped and the stored path
    // is plain ASCII.
    EXPECT_EQ(stored, ".\\img\\p.jpg");
    const std::string outside = StoredText(picture, "/other/doc.vnl");
    // From /other the path goes one step up and then down through the Japanese folder, so the name
    // has to be stored, in code-page bytes.
    EXPECT_EQ(outside, "..\\" + Utf8ToAnsi("\xE5\x86\x99\xE7\x9C\x9F") + "\\img\\p.jpg");
    // The second character is 0x90 0x5E in Shift-JIS, while none of the six UTF-8 bytes of the
    // name is 0x90.
    EXPECT_NE(outside.find('\x90'), std::string::npos);  // Shift-JIS bytes, not UTF-8
    // Resolving converts the name back to UTF-8, so the result is the original path again.
    EXPECT_EQ(PictureFilePath(outside, "/other/doc.vnl"), folder + "/img/p.jpg");
    ::unsetenv("VANTRELIA_CODEPAGE");
    // Drops the Japanese code page again, so that later tests do not run under it.
    ResetAnsiCodePage();
}
