// The Image Outline dialog driven through its widgets offscreen.
#include "import/ui/MakeOutlineDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "import/Dib.h"
#include "import/Progress.h"
#include "platform/Exception.h"
#include "platform/Prompter.h"
#include "tests/import/OutlinePictures.h"

namespace {

// Exact matches only: a blended or button-face pixel adds to none of the three, so they need not
// sum to the preview's area.
struct Counts {
    int blue = 0;
    int grey = 0;
    int white = 0;
};

// What the preview shows: contour blue, the picture's grey and white.
Counts CountPreview(QWidget& dialog, const CRect& preview)
{
    // The image is as large as the dialog, so preview coordinates index it directly. Rendering
    // paints the widgets afresh and needs no prior repaint on the screen.
    QImage image(dialog.size(), QImage::Format_RGB32);
    dialog.render(&image);
    Counts counts;
    // The right and bottom edges are exclusive, as is usual for a CRect.
    for (int y = preview.top; y < preview.bottom; ++y) {
        for (int x = preview.left; x < preview.right; ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == qRgb(0, 0, 255)) ++counts.blue;
            if (p == qRgb(128, 128, 128)) ++counts.grey;
            if (p == qRgb(255, 255, 255)) ++counts.white;
        }
    }
    return counts;
}

struct OutlineDialogFixture : ::testing::Test {
    // Brings the dialog up ready for input. The frame gets 1000 units per pixel, which makes a 60
    // x 50 picture 60 x 50 mm.
    void Open(const std::vector<BYTE>& packed, int width, int height)
    {
        ASSERT_TRUE(dib.CreateFromPackedDib(packed.data(), packed.size()));
        model = std::make_unique<CMakeOutlineDlg>(0, 0, width * 1000, height * 1000);
        // The picture must be in the model before Initialize, which fails without one.
        ASSERT_TRUE(model->SetImage(&dib));
        dialog = std::make_unique<CMakeOutlineDialog>(*model);
        ASSERT_TRUE(dialog->Initialize());
        dialog->show();
        // Lets the show and layout events run, so that geometry and visibility are settled before
        // a test reads them.
        QApplication::processEvents();
    }
    // The cast is unchecked: pass only the id of a push button.
    QPushButton* Button(int id) const { return static_cast<QPushButton*>(dialog->Control(id)); }

    // Takes the message boxes while scope lives, so a test can read them from messages and nothing
    // waits for a user.
    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
    // Members are destroyed in reverse order: the dialog, then the model it refers to, then the
    // picture whose address the model was given. Keep this order.
    CDib dib;
    std::unique_ptr<CMakeOutlineDlg> model;
    std::unique_ptr<CMakeOutlineDialog> dialog;
};

std::vector<BYTE> Squares()
{
    // The two dark squares lie apart, the first ending at x = 25 and the second starting at 35, so
    // they trace as two contours. Together they cover 2 * 20 * 20 = 800 pixels.
    return GreyPicture(60, 50, [](int x, int y) { return InSquare(x, y, 5, 5, 20) || InSquare(x, y, 35, 25, 20); });
}

TEST_F(OutlineDialogFixture, ExtractionShowsTheContoursAndEnablesOk)
{
    Open(Squares(), 60, 50);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Image Outline");
    auto* density = static_cast<QSlider*>(dialog->Control(CMakeOutlineDialog::IDC_DENSITY));
    EXPECT_TRUE(density->isVisible());
    EXPECT_EQ(density->value(), model->m_nDensity);
    EXPECT_FALSE(Button(IDOK)->isEnabled());
    auto* items = static_cast<QComboBox*>(dialog->Control(CMakeOutlineDialog::IDC_ITEMS));
    ASSERT_EQ(items->count(), 3);
    EXPECT_EQ(items->itemText(0).toStdString(), "Image and Contours");
    EXPECT_EQ(items->itemText(1).toStdString(), "Image Only");
    EXPECT_EQ(items->itemText(2).toStdString(), "Contours Only");
    EXPECT_EQ(items->currentIndex(), 0);
    // The preview sits in its group box.
    const QRect box = dialog->Control(CMakeOutlineDialog::IDC_PREVIEW)->geometry();
    // The preview is inset by 2 on three sides and by 8 at the top. Left plus width is used
    // because QRect::right() is one less than the exclusive edge a CRect holds.
    EXPECT_EQ(model->GetPreviewRect(), CRect(box.left() + 2, box.top() + 8, box.left() + box.width() - 2, box.top() + box.height() - 2));
    const CRect preview = model->GetPreviewRect();

    Counts before = CountPreview(*dialog, preview);
    // Without this zero the blue counted after the extraction would prove nothing.
    EXPECT_EQ(before.blue, 0);
    EXPECT_EQ(before.grey, 800) << "two 20-pixel squares at scale 1";

    // The real "Processing" window runs the tracer.
    Button(CMakeOutlineDialog::IDC_EXTRACT)->click();
    QApplication::processEvents();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(Button(IDOK)->isEnabled());
    // focusWidget() names the child chosen within the dialog even when its window is not the
    // active one, which hasFocus() would require.
    EXPECT_EQ(dialog->focusWidget(), Button(IDOK));
    ASSERT_EQ(model->GetContours().GetSize(), 2);
    const Counts after = CountPreview(*dialog, preview);
    // A closed border one pixel wide round a 20-pixel square has 4 * 19 = 76 pixels. Two outlines
    // must exceed that, so the bound is loose and does not depend on exact line drawing.
    EXPECT_GT(after.blue, 4 * 19) << "the two squares' outlines";
    EXPECT_GT(after.grey, 0);

    // "Image Only" hides them again.
    items->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(CountPreview(*dialog, preview).blue, 0);
    EXPECT_FALSE(model->m_bShowContours);

    // A click on a disabled button does nothing, so the accepted result also shows that changing
    // the view left OK enabled.
    Button(IDOK)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(OutlineDialogFixture, ContoursOnlyPaintsNoPicture)
{
    Open(Squares(), 60, 50);
    Button(CMakeOutlineDialog::IDC_EXTRACT)->click();
    auto* items = static_cast<QComboBox*>(dialog->Control(CMakeOutlineDialog::IDC_ITEMS));
    items->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_FALSE(model->m_bShowPicture);
    EXPECT_TRUE(model->m_bShowContours);
    const Counts counts = CountPreview(*dialog, model->GetPreviewRect());
    // The picture is white outside its squares, so both counts must be zero to show that neither
    // its dark nor its light part was painted.
    EXPECT_EQ(counts.grey, 0);
    EXPECT_EQ(counts.white, 0) << "the button face, not the picture's white";
    EXPECT_GT(counts.blue, 4 * 19);
}

TEST_F(OutlineDialogFixture, AnEmptyExtractionShowsTheMessageAndTurnsOkOff)
{
    // A good extraction comes first, so that the second one has something to undo: OK must go from
    // on to off and the contours from two to none.
    Open(Squares(), 60, 50);
    Button(CMakeOutlineDialog::IDC_EXTRACT)->click();
    ASSERT_TRUE(Button(IDOK)->isEnabled());
    // At density 0 no pixel is dark.
    static_cast<QSlider*>(dialog->Control(CMakeOutlineDialog::IDC_DENSITY))->setValue(0);
    // The slider's signal runs inside setValue, so the model already has the new density without
    // any event processing.
    EXPECT_EQ(model->m_nDensity, 0);
    EXPECT_EQ(CountPreview(*dialog, model->GetPreviewRect()).grey, 0) << "the preview follows the density";
    Button(CMakeOutlineDialog::IDC_EXTRACT)->click();
    // One message in total also means that the first, successful extraction raised none.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Image contour lines could not be extracted.\nMake the image darker.\n");
    // The mask keeps just the button set, so the icon flags of the box are not tested.
    EXPECT_EQ(prompter.messages[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    EXPECT_FALSE(Button(IDOK)->isEnabled());
    EXPECT_EQ(model->GetContours().GetSize(), 0);
}

// Tracing whose progress runs out of memory on the first step.
struct OutOfMemoryProgress : CSilentProgress {
    // Thrown from within the trace, this takes the path of a failed allocation without using up
    // any memory.
    int StepIt() override { throw std::bad_alloc(); }
};

TEST_F(OutlineDialogFixture, RunningOutOfMemoryEndsTheExtractionWithTheStandardMessage)
{
    Open(Squares(), 60, 50);
    Button(CMakeOutlineDialog::IDC_EXTRACT)->click();
    ASSERT_TRUE(Button(IDOK)->isEnabled());
    OutOfMemoryProgress progress;
    // Set after the first extraction, which had to succeed; just the second click runs into the
    // exception.
    dialog->SetProgress(&progress);
    Button(CMakeOutlineDialog::IDC_EXTRACT)->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    // Compared with the exception's own text, so a change of wording there does not break this
    // test.
    EXPECT_EQ(prompter.messages[0].text, CMemoryException().GetErrorMessage());
    EXPECT_FALSE(Button(IDOK)->isEnabled());
    EXPECT_EQ(model->GetContours().GetSize(), 0);
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays for another try";
}

TEST_F(OutlineDialogFixture, TwoColourPictureHasNoDensityControls)
{
    // One black 20-pixel square on white, which covers 400 pixels.
    Open(MonoPicture(60, 50, RGB(255, 255, 255), RGB(0, 0, 0), [](int x, int y) { return InSquare(x, y, 5, 5, 20); }), 60, 50);
    for (int id : {CMakeOutlineDialog::IDC_DENSITY_LABEL, CMakeOutlineDialog::IDC_DENSITY, CMakeOutlineDialog::IDC_LIGHT,
                   CMakeOutlineDialog::IDC_DARK})
        EXPECT_FALSE(dialog->Control(id)->isVisible()) << id;
    // The decided level traces it at once.
    Button(CMakeOutlineDialog::IDC_EXTRACT)->click();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(Button(IDOK)->isEnabled());
    const Counts counts = CountPreview(*dialog, model->GetPreviewRect());
    // The one-pixel border would be 76 pixels, and 70 leaves room for a few missing. The outline
    // hides part of the square, so the grey must lie between 320 and 400.
    EXPECT_GE(counts.blue, 70) << "the square's outline";
    EXPECT_GT(counts.grey, 400 - 4 * 20) << "the square in grey, less its outline";
    EXPECT_LT(counts.grey, 400);
}

TEST_F(OutlineDialogFixture, ThinLineControlsAndWelding)
{
    Open(Squares(), 60, 50);
    auto* remove = static_cast<QCheckBox*>(dialog->Control(CMakeOutlineDialog::IDC_REMOVE_THIN));
    auto* size = static_cast<QSlider*>(dialog->Control(CMakeOutlineDialog::IDC_THIN_SIZE));
    EXPECT_FALSE(remove->isChecked());
    EXPECT_EQ(size->minimum(), 5);
    EXPECT_EQ(size->maximum(), 25);
    EXPECT_EQ(size->pageStep(), 5);
    EXPECT_EQ(size->tickInterval(), 5);
    EXPECT_EQ(size->value(), 15);
    // The slider and its two labels follow the check box, which starts unchecked.
    for (int id : {CMakeOutlineDialog::IDC_THIN_SIZE, CMakeOutlineDialog::IDC_SMALL, CMakeOutlineDialog::IDC_LARGE})
        EXPECT_FALSE(dialog->Control(id)->isEnabled()) << id;
    remove->click();
    EXPECT_TRUE(model->m_bRemoveThinLines);
    for (int id : {CMakeOutlineDialog::IDC_THIN_SIZE, CMakeOutlineDialog::IDC_SMALL, CMakeOutlineDialog::IDC_LARGE})
        EXPECT_TRUE(dialog->Control(id)->isEnabled()) << id;
    // The arrow keys move by a page; single positions would snap back.
    size->setFocus();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(size, &right);
    // A single step would give 16, which snaps back to 15, so the key would seem dead; a page of 5
    // lands on the next stop.
    EXPECT_EQ(size->value(), 20);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(size, &left);
    EXPECT_EQ(size->value(), 15);
    // The stops are multiples of 5, but the nearest does not always win: 16 falls back to 15,
    // while 17 goes on to 20 although 15 is closer.
    const std::vector<std::pair<int, int>> snaps = {{16, 15}, {17, 20}, {19, 20}, {21, 20}, {22, 25}};
    for (const auto& [moved, snapped] : snaps) {
        size->setValue(moved);
        // Snapping happens during setValue, so slider and model can be read at once. The rows run
        // in order, each starting from the stop the last one left.
        EXPECT_EQ(size->value(), snapped) << moved;
        EXPECT_EQ(model->m_nThinLineSize, snapped) << moved;
    }
    // At 25% of a 60 x 50 mm picture (15 x 12.5 pixels) the 19.5-pixel
    // squares are not small and stay.
    size->setValue(25);
    Button(CMakeOutlineDialog::IDC_EXTRACT)->click();
    EXPECT_EQ(model->GetContours().GetSize(), 2);
    remove->click();
    for (int id : {CMakeOutlineDialog::IDC_THIN_SIZE, CMakeOutlineDialog::IDC_SMALL, CMakeOutlineDialog::IDC_LARGE})
        EXPECT_FALSE(dialog->Control(id)->isEnabled()) << id;

    static_cast<QCheckBox*>(dialog->Control(CMakeOutlineDialog::IDC_WELD))->click();
    EXPECT_TRUE(model->m_bWeldContours);
    // The options were changed after the extraction, yet OK still accepts: they do not turn it
    // off.
    Button(IDOK)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The choice outlives the closing of the dialog, so whoever owns the model can read it
    // afterwards.
    EXPECT_TRUE(model->m_bWeldContours);
}

TEST_F(OutlineDialogFixture, WithoutAPictureTheDialogCannotOpen)
{
    // SetImage is not called on this model, and Initialize has to report that by returning false.
    CMakeOutlineDlg empty(0, 0, 1000, 1000);
    CMakeOutlineDialog window(empty);
    EXPECT_FALSE(window.Initialize());
}

}  // namespace
