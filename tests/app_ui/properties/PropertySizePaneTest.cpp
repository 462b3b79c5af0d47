/*
 * Tests the Size and Shape pane on its own, with a document, view and controller joined by the
 * fixture. Each test adds objects, selects them, works the edits, check boxes or slider, and then
 * compares the object, the pane's text and the number of undo steps. The controller links the two
 * sides: it fills the pane after a selection and applies what the pane reports. Sizes are
 * thousandths of a millimetre inside and millimetres in the edits, so a width of 20000 reads 20.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>

#include <gtest/gtest.h>

#include "tests/app/DocViewFixture.h"
#include "app/properties/PropertyController.h"
#include "app/ui/properties/PropertySizeDialog.h"
#include "drawing/DrawPicture.h"
#include "drawing/DrawRect.h"

namespace {

// The Size and Shape pane over a real document and view, driven through its widgets.
class PropertySizePaneTest : public DocViewFixture {
protected:
    // False selects millimetres. The dialog exists only after Create, and the pane gets its
    // controller before it is added to it.
    PropertySizePaneTest() : pane(false)
    {
        controller.SetDocument(&doc);
        controller.SetView(view.get());
        pane.Create();
        pane.SetController(&controller);
        controller.AddPane(&pane);
        dialog = static_cast<CPropertySizeDialog*>(pane.GetDialog());
        dialog->resize(300, 400);
    }
    CDrawRect* AddRect(int kind, int count = -1)
    {
        // 20 mm wide and 10 mm high. Kind and count are set before Update so that it works from
        // the final shape. With the count left at -1 the star test finds the slider at 5.
        auto* rect = new CDrawRect(CRect(10000, 10000, 30000, 20000), 0);
        rect->m_nKind = kind;
        rect->m_nCount = count;
        rect->Update(0);
        Add(rect);
        return rect;
    }
    void Select(std::initializer_list<CDrawObject*> objects)
    {
        // A null object clears the whole selection. The controller is told once, after the last
        // object, so the pane never sees a half-built selection.
        view->DeselectObject(nullptr, FALSE);
        for (CDrawObject* object : objects) view->SelectObject(object, FALSE);
        controller.OnSelectionChanged();
    }
    template <class W = QWidget>
    W* Control(int id) const
    {
        return dialog->findChild<W*>(QString::number(id));
    }
    bool Enabled(int id) const { return Control(id)->isEnabled(); }
    void Type(int id, const char* text)
    {
        // setText does not emit editingFinished, so leaving the edit is signalled by hand.
        Control<QLineEdit>(id)->setText(QString::fromUtf8(text));
        emit Control<QLineEdit>(id)->editingFinished();
    }
    size_t UndoSteps() const { return doc.m_undoList.size(); }

    CPropertyController controller;
    CPropertySizePane pane;
    CPropertySizeDialog* dialog = nullptr;
};

}  // namespace

TEST_F(PropertySizePaneTest, EnablingFollowsTheSelection)
{
    auto* picture = new CDrawPicture(CRect(50000, 50000, 60000, 60000), "p.bmp");
    Add(picture);
    CDrawObject* a = Add(NewBox(1000, 1000, 2000, 2000));
    CDrawObject* b = Add(NewBox(5000, 1000, 2000, 2000));
    using S = CPropertySizeDialog;
    // What is selected, and which controls must then be enabled or checked.
    struct Case {
        std::vector<CDrawObject*> selection;
        bool size, keepAspectEnabled, keepAspectChecked, rotation, slant;
    };
    // A picture can be resized but not rotated or slanted, and its keep-aspect box is shown
    // disabled. One box allows everything. Two boxes together lose slant, and keep-aspect comes up
    // checked.
    const std::vector<Case> cases = {
        {{}, false, false, false, false, false},
        // One object shows its own keep-aspect flag.
        {{picture}, true, false, picture->m_bKeepProportions != 0, false, false},
        {{a}, true, true, false, true, true},
        {{a, b}, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        view->DeselectObject(nullptr, FALSE);
        for (CDrawObject* object : c.selection) view->SelectObject(object, FALSE);
        controller.OnSelectionChanged();
        // Names the failing case by its number of objects; the picture and the single box both
        // print 1.
        const size_t n = c.selection.size();
        EXPECT_EQ(Enabled(S::kEditWidth), c.size) << n;
        EXPECT_EQ(Enabled(S::kEditHeight), c.size) << n;
        EXPECT_EQ(Enabled(S::kCheckKeepAspect), c.keepAspectEnabled) << n;
        EXPECT_EQ(Control<QCheckBox>(S::kCheckKeepAspect)->isChecked(), c.keepAspectChecked) << n;
        EXPECT_EQ(Enabled(S::kEditRotation), c.rotation) << n;
        EXPECT_EQ(Enabled(S::kEditSlant), c.slant) << n;
    }
}

TEST_F(PropertySizePaneTest, PercentScalesAndReturnsTo100)
{
    CDrawRect* rect = AddRect(kRectPlain);
    Select({rect});
    EXPECT_EQ(Control<QLineEdit>(CPropertySizeDialog::kEditWidth)->text(), QStringLiteral("20"));
    const size_t before = UndoSteps();
    // Half of 20000 is 10000. The height percent is untouched, so the 20 x 10 mm rectangle becomes
    // a 10 mm square.
    Type(CPropertySizeDialog::kEditWidthPercent, "50");
    CSize size;
    rect->GetProperties(&size, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(size, CSize(10000, 10000));
    EXPECT_EQ(UndoSteps(), before + 1);
    // The percentage is relative to the present size, so once applied it starts again from 100.
    EXPECT_EQ(Control<QLineEdit>(CPropertySizeDialog::kEditWidthPercent)->text(), QStringLiteral("100"));
    // The same width again records nothing.
    emit Control<QLineEdit>(CPropertySizeDialog::kEditWidth)->editingFinished();
    EXPECT_EQ(UndoSteps(), before + 1);
}

TEST_F(PropertySizePaneTest, KeepAspectFollowsTheReferenceSize)
{
    CDrawRect* rect = AddRect(kRectPlain);
    Select({rect});
    // Turns keep-aspect on for this object; the height percent is then disabled because the height
    // follows the width.
    Control<QCheckBox>(CPropertySizeDialog::kCheckKeepAspect)->click();
    EXPECT_TRUE(rect->m_bKeepProportions);
    EXPECT_FALSE(Enabled(CPropertySizeDialog::kEditHeightPercent));
    Type(CPropertySizeDialog::kEditWidth, "40");
    CSize size;
    rect->GetProperties(&size, nullptr, nullptr, nullptr, nullptr);
    // The width doubles from 20000 to 40000, so the height goes from 10000 to 20000.
    EXPECT_EQ(size, CSize(40000, 20000));
}

TEST_F(PropertySizePaneTest, StarSliderDragIsOneUndoStep)
{
    CDrawRect* star = AddRect(kRectStar);
    Select({star});
    auto* slider = Control<QSlider>(CPropertySizeDialog::kSliderShape);
    // The slider's range for a star is its number of points, 3 to 32.
    EXPECT_EQ(slider->minimum(), 3);
    EXPECT_EQ(slider->maximum(), 32);
    EXPECT_EQ(slider->value(), 5);
    EXPECT_TRUE(slider->isEnabled());

    const size_t before = UndoSteps();
    // While the slider is held down the intermediate positions belong to one drag; 6, 7 and 8
    // together must leave a single undo step, with 8 as the result.
    slider->setSliderDown(true);
    for (int step : {6, 7, 8}) slider->setSliderPosition(step);
    slider->setSliderDown(false);
    EXPECT_EQ(star->m_nCount, 8);
    EXPECT_EQ(UndoSteps(), before + 1);
    // The preview has its own copy of the shape's values to keep in step with the object.
    EXPECT_EQ(dialog->GetPreview().m_nCount, 8);

    // A key step is a step of its own.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(star->m_nCount, 9);
    EXPECT_EQ(UndoSteps(), before + 2);
}

TEST_F(PropertySizePaneTest, CornerGroupFollowsTheKind)
{
    CDrawRect* rounded = AddRect(kRectShapedCorners);
    Select({rounded});
    EXPECT_TRUE(Control<QCheckBox>(CPropertySizeDialog::kCheckRoundCorners)->isChecked());
    EXPECT_TRUE(Enabled(CPropertySizeDialog::kEditRadiusX));
    // Clearing the check box changes the kind of the rectangle itself, not just the pane, and the
    // radii lose their meaning.
    Control<QCheckBox>(CPropertySizeDialog::kCheckRoundCorners)->click();
    EXPECT_EQ(rounded->m_nKind, kRectPlain);
    EXPECT_FALSE(Enabled(CPropertySizeDialog::kEditRadiusX));
    auto* slider = Control<QSlider>(CPropertySizeDialog::kSliderShape);
    // A kind without a shape value leaves the slider disabled with the placeholder range 0 to 1.
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 1);
    EXPECT_FALSE(slider->isEnabled());

    CDrawRect* ellipse = AddRect(kRectEllipse);
    Select({ellipse});
    EXPECT_FALSE(Enabled(CPropertySizeDialog::kCheckRoundCorners));
    EXPECT_FALSE(Enabled(CPropertySizeDialog::kEditRadiusX));
    EXPECT_FALSE(slider->isEnabled());
}

TEST_F(PropertySizePaneTest, TwoCurvesScaleTogetherWithTheHeightFollowingTheReference)
{
    CDrawObject* a = Add(NewBox(1000, 1000, 2000, 1000));
    CDrawObject* b = Add(NewBox(5000, 1000, 2000, 1000));
    // Box a spans 1000 to 3000 across and b 5000 to 7000, so the selection is 6000 wide and 1000
    // high, shown as 6 by 1.
    Select({a, b});
    EXPECT_TRUE(Control<QCheckBox>(CPropertySizeDialog::kCheckKeepAspect)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(CPropertySizeDialog::kEditWidth)->text(), QStringLiteral("6"));
    const size_t before = UndoSteps();
    Type(CPropertySizeDialog::kEditWidth, "12");
    // 12 is twice the width of 6, so the height goes from 1 to 2 and each box from 2000 x 1000 to
    // 4000 x 2000.
    EXPECT_EQ(Control<QLineEdit>(CPropertySizeDialog::kEditHeight)->text(), QStringLiteral("2"));
    CSize size;
    for (CDrawObject* box : {a, b}) {
        box->GetProperties(&size, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(size, CSize(4000, 2000));
    }
    // Both boxes are changed in one step, so one undo takes the whole scaling back.
    EXPECT_EQ(UndoSteps(), before + 1);
}

TEST_F(PropertySizePaneTest, KeepAspectWithoutAReferenceWidthLeavesTheHeight)
{
    // A vertical line has no width to take the proportion from.
    CDrawObject* line = Add(NewBox(10000, 10000, 0, 20000));
    Select({line});
    Control<QCheckBox>(CPropertySizeDialog::kCheckKeepAspect)->click();
    // The proportion would be height over reference width, a division by zero here; the test is
    // only meaningful while this width is 0.
    ASSERT_EQ(dialog->m_nRefWidth, 0);
    Type(CPropertySizeDialog::kEditWidth, "10");
    // The height keeps its value when no proportion can be formed.
    EXPECT_EQ(dialog->m_nHeight, 20000);
    EXPECT_EQ(Control<QLineEdit>(CPropertySizeDialog::kEditHeight)->text(), QStringLiteral("20"));
    CSize size;
    line->GetProperties(&size, nullptr, nullptr, nullptr, nullptr);
    // A line cannot be widened by scaling; it stays as it was.
    EXPECT_EQ(size, CSize(0, 20000));
}

TEST_F(PropertySizePaneTest, ThePreviewFollowsItsAreaWhenThePaneIsResized)
{
    CDrawRect* star = AddRect(kRectStar);
    Select({star});
    auto* box = Control<QGroupBox>(CPropertySizeDialog::kGroupPreview);
    // The same checks at two sizes, so a frame computed once and never updated fails at the
    // second.
    for (QSize size : {QSize(300, 400), QSize(600, 700)}) {
        dialog->resize(size);
        // grab() renders the dialog, which makes the layout and the preview catch up with the new
        // size before they are read.
        dialog->grab();
        // QRect::right() and bottom() name the last pixel inside, hence the + 1 below before the
        // margins are taken off the far edges.
        const QRect area = box->geometry();
        // The shape's handle frame lies inside the area, inset from its frame
        // and title, centred, as wide or as high as that room, and keeps the
        // star's proportions (20 x 10 mm).
        const CRect inside(area.left() + 7, area.top() + 13, area.right() + 1 - 8, area.bottom() + 1 - 8);
        const CRect frame = dialog->GetPreview().m_rcBound;
        EXPECT_GE(frame.left, inside.left) << size.width();
        EXPECT_GE(frame.top, inside.top) << size.width();
        EXPECT_LE(frame.right, inside.right) << size.width();
        EXPECT_LE(frame.bottom, inside.bottom) << size.width();
        // Fitting a fixed proportion fills just one direction; one pixel is left for rounding.
        EXPECT_TRUE(frame.Width() >= inside.Width() - 1 || frame.Height() >= inside.Height() - 1) << size.width();
        EXPECT_NEAR(frame.left - inside.left, inside.right - frame.right, 1) << size.width();
        EXPECT_NEAR(frame.top - inside.top, inside.bottom - frame.bottom, 1) << size.width();
        // 20 by 10 mm gives a ratio of 2; whole pixels make a small tolerance necessary.
        EXPECT_NEAR(static_cast<double>(frame.Width()) / frame.Height(), 2.0, 0.05) << size.width();
    }
    EXPECT_EQ(dialog->GetPreview().m_nKind, kRectStar);
}
