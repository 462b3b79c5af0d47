/*
 * Drives the text format pane through its real widgets and checks what reaches the selected text,
 * how many undo steps that takes and what the pane shows afterwards. The fixture puts the pane
 * over the document, view and controller of its base class, and small helpers create a text, find
 * a widget by id, type an entry or send mouse events. A test selects objects so that the pane
 * loads their values, acts on a widget, then compares model fields, the undo count and the
 * widgets. Expected heights are worked out from the font's own metrics rather than written as
 * fixed numbers.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include "tests/TestFonts.h"
#include "tests/app_ui/properties/PaneFixture.h"
#include "app/ui/controls/PolyFontComboCtrl.h"
#include "app/ui/properties/PropertyFontDialog.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawText.h"
#include "platform/Prompter.h"

namespace {

using D = CPropertyFontDialog;

// The Format pane over a real document and view, driven through its widgets.
class PropertyFontPaneTest : public PaneFixture {
protected:
    PropertyFontPaneTest() : pane(false)
    {
        Connect(pane);
        // The cast is unchecked, so it relies on this pane's dialog really being a D.
        dialog = static_cast<D*>(pane.GetDialog());
        dialog->resize(320, 700);
    }
    // A fatal failure in SetUp makes gtest skip the test body, so faces and metrics are not
    // compared against whatever fonts the machine happens to have.
    void SetUp() override { ASSERT_TRUE(HasPrivateFontConfig()) << "the suite runs on the test fonts"; }

    CDrawText* AddText(const char* s, const char* face = "DejaVu Sans")
    {
        CBoldTTFont* font = doc.GetFont(face, kFontTrueType);
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void. A missing face is reported by name and the text is still built.
        EXPECT_NE(font, nullptr) << face;
        auto* text = new CDrawText(nullptr, 0, CRect(10000, 10000, 60000, 20000), font, 0);
        text->m_pDocument = &doc;
        text->SetTextParts(s, nullptr, nullptr);
        text->Layout(0);
        Add(text);
        return text;
    }
    template <class W = QWidget>
    W* Control(int id) const
    {
        return ControlOf<W>(dialog, id);
    }
    bool Enabled(int id) const { return Control(id)->isEnabled(); }
    // The tests rely on the entry having been applied or refused by the time this returns. A bare
    // setText does not do that, since QLineEdit emits no editingFinished for it.
    void Type(int id, const char* text) { TypeInto(dialog, id, text); }
    // Laid out at the pane's size, as the window shows it.
    void ShowPane()
    {
        pane.resize(340, 800);
        pane.show();
        // Lets the pending show and layout events run, so that geometry read afterwards, such as
        // the preview area, is the final one.
        QApplication::processEvents();
    }
    QString Shown(int id) const { return Control<QLineEdit>(id)->text(); }
    // Reads the face from the text's own font, not from the combo box, so it proves that a choice
    // reached the model.
    std::string FaceOf(const CDrawText* text) const
    {
        std::string face;
        text->GetFont()->GetFontName(face, nullptr);
        return face;
    }
    void Mouse(QWidget* widget, QEvent::Type type, int x, int y)
    {
        // In Qt, buttons() is the state after the event, so a release reports no button held while
        // a press or a move reports the left one.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(x, y), QPointF(widget->mapToGlobal(QPoint(x, y))), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    CPropertyFontPane pane;
    // Points into the dialog obtained from the pane and is never deleted here.
    D* dialog = nullptr;
};

}  // namespace

TEST_F(PropertyFontPaneTest, TextAndRectangleEnableOnlyTheFaceAndTheSample)
{
    CDrawText* text = AddText("Hello");
    CDrawObject* rect = Add(new CDrawRect(CRect(70000, 10000, 90000, 20000), 0));
    // Whether the vertical box can be enabled depends on the installed faces, so the expectation
    // is taken from the list instead of being fixed.
    const bool vertical = dialog->GetFontList()->List().GetVerticalCount() > 0;
    struct Case {
        std::vector<CDrawObject*> selection;
        bool face, others;
    };
    // One text in the selection is enough for the face and the sample, even beside a rectangle.
    // The remaining controls need the text to be selected alone.
    const std::vector<Case> cases = {
        {{}, false, false},
        {{rect}, false, false},
        {{text, rect}, true, false},
        {{text}, true, true},
    };
    const int others[] = {D::kSliderBoldness, D::kEditHeight, D::kRadioBaseline, D::kRadioDescender, D::kEditWidth,
                          D::kEditCharSpacing, D::kEditLineSpacing, D::kComboAlign, D::kCheckOnCurve, D::kCheckMerge};
    for (const Case& c : cases) {
        // Each case starts from an empty selection, otherwise objects of the previous case would
        // still count. The controller is told once, after the whole selection stands.
        view->DeselectObject(nullptr, FALSE);
        for (CDrawObject* object : c.selection) view->SelectObject(object, FALSE);
        controller.OnSelectionChanged();
        const size_t n = c.selection.size();
        EXPECT_EQ(Enabled(D::kComboFont), c.face) << n;
        EXPECT_EQ(Enabled(D::kGroupSample), c.face) << n;
        EXPECT_EQ(Enabled(D::kCheckVertical), c.face && vertical) << n;
        for (int id : others) EXPECT_EQ(Enabled(id), c.others) << n << " " << id;
        // Not on a curve: the position on it stays disabled.
        EXPECT_FALSE(Enabled(D::kComboCurve)) << n;
    }
    // A new face applies to the text only, in one step.
    Select({text, rect});
    const int index = dialog->GetFontList()->findText(QStringLiteral("Liberation Serif"));
    ASSERT_GE(index, 0);
    const size_t before = UndoSteps();
    dialog->GetFontList()->setCurrentIndex(index);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the test sends
    // the signal itself. The index is set first because the handler may read the current item.
    emit dialog->GetFontList()->activated(index);
    EXPECT_EQ(FaceOf(text), "Liberation Serif");
    EXPECT_EQ(UndoSteps(), before + 1);
}

TEST_F(PropertyFontPaneTest, CharacterSpacingShowsAgainWhenReselected)
{
    CDrawText* text = AddText("Hello");
    Select({text});
    EXPECT_EQ(Shown(D::kEditCharSpacing), QStringLiteral("100"));
    const size_t before = UndoSteps();
    Type(D::kEditCharSpacing, "29");
    // The edit holds a percentage and the model a factor: 29 becomes 0.29, and the untouched
    // default of 100 stands for 1.0.
    EXPECT_DOUBLE_EQ(text->m_dPitchFactor, 0.29);
    EXPECT_EQ(UndoSteps(), before + 1);
    // The same value again is no change.
    emit Control<QLineEdit>(D::kEditCharSpacing)->editingFinished();
    EXPECT_EQ(UndoSteps(), before + 1);
    Select({});
    // With nothing selected the edit falls back to 100. The 29 that appears after reselecting
    // therefore comes from the text and is not a leftover in the widget.
    EXPECT_EQ(Shown(D::kEditCharSpacing), QStringLiteral("100"));
    Select({text});
    EXPECT_EQ(Shown(D::kEditCharSpacing), QStringLiteral("29"));
    // Line spacing and width the same way.
    Type(D::kEditLineSpacing, "150");
    EXPECT_DOUBLE_EQ(text->m_dLineFactor, 1.5);
    Type(D::kEditWidth, "50");
    EXPECT_NEAR(text->m_dAspect, 0.5, 1e-9);
    // Three steps since the start: character spacing, line spacing and width. The repeated 29 and
    // the changes of selection added none.
    EXPECT_EQ(UndoSteps(), before + 3);
    Select({text});
    EXPECT_EQ(Shown(D::kEditWidth), QStringLiteral("50"));
}

TEST_F(PropertyFontPaneTest, BoldnessAndMergeFollowTheirSteps)
{
    CDrawText* text = AddText("Hello");
    Select({text});
    auto* slider = Control<QSlider>(D::kSliderBoldness);
    auto* merge = Control<QCheckBox>(D::kCheckMerge);
    EXPECT_FALSE(merge->isChecked());

    // SetBoldAmount(600): one step.
    size_t before = UndoSteps();
    // QSlider emits valueChanged from setValue, so no extra signal is needed here. Position 3
    // gives an amount of 600.
    slider->setValue(3);
    EXPECT_EQ(text->m_nBoldAmount, 600);
    EXPECT_TRUE(merge->isChecked());
    // Any real boldness implies merging, so the box is checked and locked. It becomes free again
    // once the slider is back at 0.
    EXPECT_FALSE(merge->isEnabled());
    EXPECT_EQ(UndoSteps(), before + 1);

    // SetBoldAmount(0), then the merge handling's SetBoldAmount(1): two steps.
    before = UndoSteps();
    slider->setValue(0);
    // The box was still checked from the bold setting, so merging survives the return to 0. It is
    // stored as amount 1, which is why merging needs no field of its own here.
    EXPECT_EQ(text->m_nBoldAmount, 1);
    EXPECT_TRUE(merge->isChecked());
    EXPECT_TRUE(merge->isEnabled());
    EXPECT_EQ(UndoSteps(), before + 2);

    // Unchecking at Normal: SetBoldAmount(0), one step.
    before = UndoSteps();
    merge->click();
    EXPECT_EQ(text->m_nBoldAmount, 0);
    EXPECT_FALSE(merge->isChecked());
    EXPECT_EQ(UndoSteps(), before + 1);

    // Checking it again: the smallest amount, 1.
    merge->click();
    EXPECT_EQ(text->m_nBoldAmount, 1);
}

TEST_F(PropertyFontPaneTest, DescenderLineShowsALargerHeightOfTheSameText)
{
    CDrawText* text = AddText("Hello");
    Select({text});
    // Height above the baseline, the pane's measure before the descender line is chosen. It serves
    // as the lower bound for the comparison below.
    const int baseline = dialog->m_nTextHeight;
    EXPECT_GT(baseline, 0);
    const double scaleY = text->m_dScaleY;
    const size_t before = UndoSteps();
    Control<QRadioButton>(D::kRadioDescender)->click();
    EXPECT_EQ(text->m_nHeightReference, 1);
    EXPECT_GT(dialog->m_nTextHeight, baseline);
    // Only the reference of the measurement moves. The scale must stay exactly equal, or switching
    // the radio button would resize the text.
    EXPECT_DOUBLE_EQ(text->m_dScaleY, scaleY);
    EXPECT_EQ(UndoSteps(), before + 1);
    const CBoldTTFont* font = text->GetFont();
    // From the descender line the height is the full em height times the scale, rounded to a whole
    // unit. The absolute value keeps it positive for a text flipped vertically.
    EXPECT_EQ(dialog->m_nTextHeight, static_cast<int>(std::lround(font->m_nEmHeight * std::fabs(scaleY))));
    EXPECT_EQ(dialog->m_nShownBitmaps[0], 275u);
    Select({text});
    EXPECT_TRUE(Control<QRadioButton>(D::kRadioDescender)->isChecked());
}

TEST_F(PropertyFontPaneTest, TextHeightAppliesOnlyAboveZero)
{
    CDrawText* text = AddText("Hello");
    text->m_dAspect = -0.5;  // mirrored and narrow: both stay
    // The horizontal scale is the vertical scale times the aspect. Setting the aspect directly
    // bypasses the pane, so the product has to be updated by hand before the selection loads it.
    text->m_dScaleX = text->m_dScaleY * text->m_dAspect;
    Select({text});
    const double scaleY = text->m_dScaleY;
    size_t before = UndoSteps();
    for (const char* refused : {"0", "-5"}) {
        Type(D::kEditHeight, refused);
        EXPECT_DOUBLE_EQ(text->m_dScaleY, scaleY) << refused;
        EXPECT_EQ(UndoSteps(), before) << refused;
    }
    Type(D::kEditHeight, "20");
    EXPECT_EQ(UndoSteps(), before + 1);
    const CBoldTTFont* font = text->GetFont();
    // The typed 20 means 20000 drawing units, measured from the baseline. Dividing by em height
    // minus descent gives the scale, so a part of 800 units would need a scale of 25.
    EXPECT_NEAR(text->m_dScaleY, 20000.0 / (font->m_nEmHeight - font->m_nDescent), 1e-9);
    // The sign and the ratio of the aspect carry over to the new height: the horizontal scale is
    // again minus half the vertical one.
    EXPECT_NEAR(text->m_dScaleX, -0.5 * text->m_dScaleY, 1e-9);
    Select({text});
    EXPECT_EQ(Shown(D::kEditHeight), QStringLiteral("20"));
}

TEST_F(PropertyFontPaneTest, AlignmentAndCurvePickTheirPictures)
{
    CDrawText* text = AddText("Hello");
    Select({text});
    // Slot 2 holds the picture for the alignment and slot 1 the one for the position on the curve.
    EXPECT_EQ(dialog->m_nShownBitmaps[2], 266u);
    auto* align = Control<QComboBox>(D::kComboAlign);
    align->setCurrentIndex(1);
    emit align->activated(1);
    EXPECT_EQ(text->m_nAlignment, 1);
    EXPECT_EQ(dialog->m_nShownBitmaps[2], 264u);

    Control<QCheckBox>(D::kCheckOnCurve)->click();
    EXPECT_NE(text->m_pBaseCurve, nullptr);
    EXPECT_TRUE(Enabled(D::kComboCurve));
    // The alignment is still 1, yet its picture changes from 264 to 270, because being on a curve
    // selects a different set.
    EXPECT_EQ(dialog->m_nShownBitmaps[2], 270u);
    EXPECT_EQ(dialog->m_nShownBitmaps[1], 263u);
    EXPECT_FALSE(Control<QLabel>(D::kPictureCurve)->pixmap().isNull());
    auto* curve = Control<QComboBox>(D::kComboCurve);
    curve->setCurrentIndex(2);
    emit curve->activated(2);
    EXPECT_EQ(text->m_nPlacement, 2);
    EXPECT_EQ(dialog->m_nShownBitmaps[1], 268u);

    Control<QCheckBox>(D::kCheckOnCurve)->click();
    EXPECT_EQ(text->m_pBaseCurve, nullptr);
    EXPECT_FALSE(Enabled(D::kComboCurve));
    // Leaving the curve must also clear the label, or a picture for a disabled choice would stay
    // visible.
    EXPECT_TRUE(Control<QLabel>(D::kPictureCurve)->pixmap().isNull());
}

TEST_F(PropertyFontPaneTest, VerticalFontSwitchesToTheAtFace)
{
    if (dialog->GetFontList()->List().GetVerticalCount() == 0) GTEST_SKIP() << "no vertical face installed";
    CDrawText* cjk = AddText("Hello", "IPAGothic");
    Select({cjk});
    const size_t before = UndoSteps();
    Control<QCheckBox>(D::kCheckVertical)->click();
    EXPECT_EQ(FaceOf(cjk), "@IPAGothic");
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_TRUE(Control<QCheckBox>(D::kCheckVertical)->isChecked());
    // While the box is checked the face list is filled with vertical faces, which the fill flags
    // record.
    EXPECT_EQ(dialog->m_nFillFlags, D::kFillVertical);
    // Off again: the same face without the "@".
    Control<QCheckBox>(D::kCheckVertical)->click();
    EXPECT_EQ(FaceOf(cjk), "IPAGothic");

    // A face with no vertical form falls back to the first vertical face listed
    // (the default face has none either).
    CDrawText* latin = AddText("Hello");
    Select({latin});
    Control<QCheckBox>(D::kCheckVertical)->click();
    const std::string face = FaceOf(latin);
    ASSERT_FALSE(face.empty());
    EXPECT_EQ(face[0], '@');
    // Entry 0 is read after the click, when the list has been refilled with vertical faces, so it
    // is the first of those.
    EXPECT_EQ(face, dialog->GetFontList()->List().GetLBText(0));
}

TEST_F(PropertyFontPaneTest, SampleDragsLeftButNeverPastItsStart)
{
    CDrawText* text = AddText("A rather long sample text that is far wider than the box");
    Select({text});
    EXPECT_EQ(dialog->GetSampleText(), "A rather long sample text that is far wider than the box");
    ShowPane();
    QWidget* box = Control(D::kGroupSample);
    const CRect area = dialog->GetPreviewArea();
    ASSERT_FALSE(area.IsRectEmpty());
    const int y = (area.top + area.bottom) / 2;
    Mouse(box, QEvent::MouseButtonPress, 100, y);
    Mouse(box, QEvent::MouseMove, 130, y);
    // The offset is the start offset plus press x minus current x. Moving from 100 to 130 would
    // give -30, which is held at 0; moving to 60 gives 40.
    EXPECT_EQ(dialog->m_nPreviewOffset, 0);
    Mouse(box, QEvent::MouseMove, 60, y);
    EXPECT_EQ(dialog->m_nPreviewOffset, 40);
    Mouse(box, QEvent::MouseButtonRelease, 60, y);
    // A second drag starts from where the first left off.
    Mouse(box, QEvent::MouseButtonPress, 100, y);
    Mouse(box, QEvent::MouseMove, 90, y);
    // The kept 40 plus 100 - 90 gives 50. Moving on to 400 would give 40 - 300 = -260, so the
    // offset stops at 0 again.
    EXPECT_EQ(dialog->m_nPreviewOffset, 50);
    Mouse(box, QEvent::MouseMove, 400, y);
    EXPECT_EQ(dialog->m_nPreviewOffset, 0);
    Mouse(box, QEvent::MouseButtonRelease, 400, y);
    // No drag is active after the release. If one were, this move would give 40 + 100 - 10 = 130.
    Mouse(box, QEvent::MouseMove, 10, y);
    EXPECT_EQ(dialog->m_nPreviewOffset, 0);

    // Without a text the sample is "ABC".
    Select({});
    EXPECT_EQ(dialog->GetSampleText(), "ABC");
}

TEST_F(PropertyFontPaneTest, SampleIsDrawnOncePlusBoldness)
{
    CDrawText* text = AddText("I");
    Select({text});
    ShowPane();
    QWidget* box = Control(D::kGroupSample);
    // The sample's ink: the dark pixels of the box.
    const auto inked = [box] {
        const QImage image = box->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() < 100) ++count;
        return count;
    };
    const int plain = inked();
    EXPECT_GT(plain, 0);
    Control<QSlider>(D::kSliderBoldness)->setValue(4);
    // Four copies around it, one pixel away, widen the stroke both ways.
    EXPECT_GT(inked(), plain);
}

TEST_F(PropertyFontPaneTest, EnterAppliesTheFocusedEditOnce)
{
    CDrawText* text = AddText("Hello");
    Select({text});
    ShowPane();
    auto* width = Control<QLineEdit>(D::kEditWidth);
    width->setFocus();
    width->setText(QStringLiteral("80"));
    const size_t before = UndoSteps();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return makes QLineEdit emit editingFinished, and the single undo step shows that the key is
    // not handled a second time by the dialog.
    QApplication::sendEvent(width, &enter);
    EXPECT_NEAR(text->m_dAspect, 0.8, 1e-9);
    EXPECT_EQ(UndoSteps(), before + 1);
    // Typing without leaving: Escape puts the held value back.
    width->setText(QStringLiteral("30"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(width, &escape);
    EXPECT_EQ(Shown(D::kEditWidth), QStringLiteral("80"));
    EXPECT_NEAR(text->m_dAspect, 0.8, 1e-9);
}

TEST_F(PropertyFontPaneTest, RefusedEntriesSayWhyAndChangeNothing)
{
    ScriptedPrompter prompter;
    // Declared after the prompter, so it is destroyed first and the prompter outlives its use.
    ScopedPrompter scope(prompter);
    CDrawText* text = AddText("Hello");
    Select({text});
    const QString height = Shown(D::kEditHeight);
    const size_t before = UndoSteps();
    struct Case {
        int id;
        const char* typed;
        const char* message;
    };
    // The entries cover a value below the range, one above it, and text that is no number for an
    // integer field and for a decimal one.
    const Case cases[] = {
        {D::kEditWidth, "0", "Enter an integer between 1 and 9999."},
        {D::kEditCharSpacing, "1000", "Enter an integer between 0 and 999."},
        {D::kEditLineSpacing, "wide", "Enter an integer."},
        {D::kEditHeight, "tall", "Enter a number."},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a count of one means this entry gave exactly one message.
        prompter.messages.clear();
        Type(c.id, c.typed);
        ASSERT_EQ(prompter.messages.size(), 1u) << c.id;
        EXPECT_EQ(prompter.messages[0].text, c.message) << c.id;
        EXPECT_EQ(UndoSteps(), before) << c.id;
    }
    EXPECT_EQ(Shown(D::kEditWidth), QStringLiteral("100"));
    EXPECT_EQ(Shown(D::kEditCharSpacing), QStringLiteral("100"));
    EXPECT_EQ(Shown(D::kEditHeight), height);
    EXPECT_DOUBLE_EQ(text->m_dPitchFactor, 1.0);
    // The held values are intact: a later valid entry applies as usual.
    Type(D::kEditWidth, "100");
    // 100 equals the width already held, so accepting it records nothing. Had the refused 0 been
    // stored, this entry would count as a change.
    EXPECT_EQ(UndoSteps(), before);
}

TEST_F(PropertyFontPaneTest, AFaceWithNoHeightAboveItsDescentTakesNoHeight)
{
    // All of the face lies below its baseline: em height minus descent is 0.
    TestFontSpec spec = SimpleTestFont("Vantrelia Sunken");
    spec.winAscent = 0;
    spec.winDescent = 1000;
    // The font is registered before AddText looks the face up by name.
    CPrivateFontFile file(spec);
    ASSERT_GT(file.Faces(), 0);
    CDrawText* text = AddText("A", "Vantrelia Sunken");
    const CBoldTTFont* font = text->GetFont();
    ASSERT_EQ(font->m_nEmHeight - font->m_nDescent, 0);
    Select({text});
    const double scaleY = text->m_dScaleY;
    const size_t before = UndoSteps();
    // From the baseline the scale would be 20000 / 0, so the entry must be dropped without
    // touching the text.
    Type(D::kEditHeight, "20");
    EXPECT_DOUBLE_EQ(text->m_dScaleY, scaleY);
    EXPECT_EQ(UndoSteps(), before);
    // Measured from the descender line the face has a height again.
    Control<QRadioButton>(D::kRadioDescender)->click();
    Type(D::kEditHeight, "20");
    EXPECT_NEAR(text->m_dScaleY, 20000.0 / font->m_nEmHeight, 1e-9);
    // One step for the change of reference and one for the height. The earlier refused entry added
    // none.
    EXPECT_EQ(UndoSteps(), before + 2);
}
