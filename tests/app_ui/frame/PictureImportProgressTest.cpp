// A picture that takes more than a moment to import shows the "Processing"
// window with its progress, through the real window and the real PNG reader;
// its Cancel ends the import with nothing added and nothing reported.
#include <chrono>
#include <string>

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
        }
        if (auto* percent = window->findChild<QLabel*>(QStringLiteral("percent"))) lastPercent = percent->text();
        if (cancel) {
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
    EXPECT_GE(barHighest, 12);
    EXPECT_FALSE(lastPercent.isEmpty());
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
