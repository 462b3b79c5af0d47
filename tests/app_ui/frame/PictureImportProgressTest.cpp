// A picture that takes more than a moment to import shows the "Processing"
// window with its progress, through the real window and the real PNG reader,
// from the reading of the file until the picture is on the sheet; its Cancel
// ends the import with nothing added and nothing reported.
#include <chrono>
#include <string>
#include <vector>

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/document/PictureExport.h"
#include "app/document/VantreliaDoc.h"
#include "app/shell/CommandIds.h"
#include "app/ui/frame/MainFrame.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawPicture.h"
#include "import/Dib.h"
#include "import/PictureLoadProgress.h"
#include "import/ui/ProgressWindow.h"
#include "platform/FileDialog.h"
#include "tests/app/ImportTestSupport.h"
#include "tests/app_ui/ProgramFixture.h"
#include "tests/import/PictureFixtures.h"

namespace {

// The colour of pixel (x, y) of the test pictures.
QRgb Pattern(int x, int y) { return qRgb((x * 7) & 0xFF, (y * 3) & 0xFF, ((x ^ y) * 5) & 0xFF); }

struct PictureImportProgressTest : ProgramFixture {
    PictureImportProgressTest()
    {
        g_nImportFilterIndex = 0;
        // What the window looks like while the import runs: the window pumps
        // the events, so this timer fires in the middle of the reading.
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [this] { Look(); });
    }
    ~PictureImportProgressTest() override { g_nImportFilterIndex = 0; }

    // A PNG file written by Qt's own writer.
    std::string WritePng(const std::string& name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, Pattern(x, y));
        const std::string path = folder.Path(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }

    void Drop(const std::string& path)
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(120, 80), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Frame(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(120, 80), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Frame(), &drop);
    }

    void Look()
    {
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("ProgressDlg") && w->isVisible()) window = w;
        if (window == nullptr) return;
        shown = true;
        title = window->windowTitle();
        ownerDisabled = ownerDisabled || !Frame()->isEnabled();
        if (auto* bar = window->findChild<QProgressBar*>(QStringLiteral("bar"))) {
            barMaximum = bar->maximum();
            barHighest = std::max(barHighest, bar->value());
            if (barValues.empty() || barValues.back() != bar->value()) barValues.push_back(bar->value());
        }
        if (auto* percent = window->findChild<QLabel*>(QStringLiteral("percent"))) lastPercent = percent->text();
        if (cancel && barHighest >= cancelAt) {
            if (auto* button = window->findChild<QPushButton*>(QStringLiteral("cancel"))) button->click();
        }
    }

    CDrawPicture* OnlyPicture()
    {
        if (ObjectCount() != 1) return nullptr;
        return dynamic_cast<CDrawPicture*>(Doc()->m_pCurPage->m_objects.GetHeadObject());
    }

    QTimer watch;
    bool cancel = false;
    // Where the bar has to be before Cancel is pressed.
    int cancelAt = 0;
    // The bar's positions in the order they were seen.
    std::vector<int> barValues;
    bool shown = false;
    bool ownerDisabled = false;
    QString title;
    QString lastPercent;
    int barMaximum = 0;
    int barHighest = 0;
};

TEST_F(PictureImportProgressTest, ALongReadShowsTheProcessingWindowAndThePictureArrivesWhole)
{
    // The window comes up at once here (no moment to wait for).
    CScopedPictureProgress progress(&NewProgressWindow, std::chrono::milliseconds(0));
    const int w = 1500, h = 1200;
    const std::string path = WritePng("large.png", w, h);
    host->AcceptDroppedFiles();
    watch.start();
    Drop(path);
    watch.stop();

    EXPECT_TRUE(shown);
    EXPECT_EQ(title, QStringLiteral("Processing"));
    // The main window takes no commands meanwhile, and is itself again after.
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(Frame()->isEnabled());
    EXPECT_EQ(barMaximum, 13);
    // The window stays while the display copy of the picture is made, to
    // the end of the bar.
    EXPECT_EQ(barHighest, 13);
    EXPECT_EQ(lastPercent, QStringLiteral("100%"));
    for (QWidget* w2 : QApplication::topLevelWidgets())
        EXPECT_FALSE(w2->objectName() == QStringLiteral("ProgressDlg") && w2->isVisible());

    // The picture, pixel for pixel.
    CDrawPicture* picture = OnlyPicture();
    ASSERT_NE(picture, nullptr);
    const auto* image = dynamic_cast<const CDib*>(picture->GetImage());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), w);
    ASSERT_EQ(image->GetHeight(), h);
    EXPECT_EQ(image->GetBitCount(), 24);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb expected = Pattern(x, y);
            if (image->GetPixelColor(x, y) != RGB(qRed(expected), qGreen(expected), qBlue(expected))) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(PictureImportProgressTest, CancelEndsTheImportWithNothingAddedOrReported)
{
    CScopedPictureProgress progress(&NewProgressWindow, std::chrono::milliseconds(0));
    const std::string path = WritePng("cancelled.png", 1200, 1500);
    const int steps = static_cast<int>(Doc()->m_undoList.size());
    cancel = true;

    // File > Import with the picture filter, then with all files (every
    // reader is tried, the picture reader last).
    for (int filter : {1, 4}) {
        SCOPED_TRACE(filter);
        shown = false;
        CScriptedFileDialogs dialogs;
        CScopedFileDialogRunner dialogScope(dialogs);
        dialogs.Queue(IDOK, path, filter);
        watch.start();
        Trigger(ID_FILE_IMPORT);
        watch.stop();
        EXPECT_TRUE(shown);
        EXPECT_EQ(ObjectCount(), 0);
        EXPECT_TRUE(Frame()->isEnabled());
    }

    // A dropped picture: not opened as a document afterwards either.
    shown = false;
    host->AcceptDroppedFiles();
    watch.start();
    Drop(path);
    watch.stop();
    EXPECT_TRUE(shown);
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(Doc()->GetPathName(), "");

    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(static_cast<int>(Doc()->m_undoList.size()), steps);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(PictureImportProgressTest, CancelWhileTheDisplayCopyIsMadeAddsNothing)
{
    CScopedPictureProgress progress(&NewProgressWindow, std::chrono::milliseconds(0));
    const std::string path = WritePng("copy.png", 1500, 1200);
    const int steps = static_cast<int>(Doc()->m_undoList.size());
    // The reading takes the bar to 8 of its 13 steps; the rest is the
    // display copy's.
    cancel = true;
    cancelAt = 10;
    CScriptedFileDialogs dialogs;
    CScopedFileDialogRunner dialogScope(dialogs);
    dialogs.Queue(IDOK, path, 1);
    watch.start();
    Trigger(ID_FILE_IMPORT);
    watch.stop();
    EXPECT_GE(barHighest, 10);
    EXPECT_LT(barHighest, 13);
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(static_cast<int>(Doc()->m_undoList.size()), steps);
    EXPECT_TRUE(Frame()->isEnabled());
}

TEST_F(PictureImportProgressTest, TheBarMovesStepByStepForPicturesOfAnyHeightAndInterlacedOrProgressiveOnes)
{
    CScopedPictureProgress progress(&NewProgressWindow, std::chrono::milliseconds(0));
    // More rows than 16 bits count, an interlaced file (seven passes) and a
    // progressive one (its scans are all taken in before the first row).
    QImage tall(4, 65537, QImage::Format_Grayscale8);
    for (int y = 0; y < tall.height(); ++y)
        for (int x = 0; x < tall.width(); ++x) tall.setPixel(x, y, qRgb(y & 0xFF, y & 0xFF, y & 0xFF));
    const std::string tallPath = folder.Path("tall.png");
    ASSERT_TRUE(tall.save(QString::fromStdString(tallPath), "PNG"));
    const std::string interlacedPath = folder.Path("interlaced.png");
    {
        QImage image(600, 500, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, Pattern(x, y));
        // Qt writes no interlaced PNG: the picture's rows go through the
        // library's writer.
        std::vector<std::vector<BYTE>> rows;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* line = image.constScanLine(y);
            rows.emplace_back(line, line + image.width() * 3);
        }
        ASSERT_TRUE(::WritePng(interlacedPath, {600, 500, PNG_COLOR_TYPE_RGB, 8, true, {}, rows}));
    }
    const std::string progressivePath = folder.Path("progressive.jpg");
    WriteBytes(progressivePath, JpegStream(800, 600, 3, true));
    host->AcceptDroppedFiles();
    for (const std::string& path : {tallPath, interlacedPath, progressivePath}) {
        SCOPED_TRACE(path);
        barValues.clear();
        barHighest = 0;
        watch.start();
        Drop(path);
        watch.stop();
        // One step after the other, each seen, never all at once.
        std::vector<int> expected;
        for (int v = 0; v <= 13; ++v) expected.push_back(v);
        EXPECT_EQ(barValues, expected);
        ASSERT_NE(OnlyPicture(), nullptr);
        const auto* image = dynamic_cast<const CDib*>(OnlyPicture()->GetImage());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetHeight(), path == tallPath ? 65537 : path == interlacedPath ? 500 : 600);
        Doc()->OnEditUndo();
        ASSERT_EQ(ObjectCount(), 0);
    }
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(PictureImportProgressTest, AQuickReadShowsNoWindow)
{
    CScopedPictureProgress progress(&NewProgressWindow);
    const std::string path = WritePng("small.png", 40, 30);
    host->AcceptDroppedFiles();
    watch.start();
    Drop(path);
    watch.stop();
    EXPECT_FALSE(shown);
    ASSERT_NE(OnlyPicture(), nullptr);
    EXPECT_EQ(OnlyPicture()->GetImage()->GetWidth(), 40);
}

}  // namespace
