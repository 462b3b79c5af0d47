/*
 * Exercises the five property panes docked in the program's window: a click or a call selects an
 * object, the panes fill from it, and a value typed into a pane changes the object and the undo
 * list. The tests look up widgets by control id, since each widget's object name is its id as
 * decimal text. Lengths are stored in thousandths of a millimetre, so 20000 in an object reads as
 * 20 in an edit. The inch tests must fix the locale's measure before the window exists, which
 * their fixture does through its base classes.
 */
#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabBar>

#include <gtest/gtest.h>

#include "app/properties/PropertyController.h"
#include "app/ui/properties/PropertyPaneDialog.h"
#include "app/ui/properties/PropertySizeDialog.h"
#include "platform/Measurement.h"
#include "tests/app_ui/GestureFixture.h"

namespace {

// The property panes in the program's window, reached as a user reaches
// them: clicks in the view, typing in the panes, the menus.
class PropertyPanesWindowTest : public GestureFixture {
protected:
    // The values index GetPropertyPanes() in PaneAt, so a change in the order the frame creates
    // its panes must be made here too, or the helpers address the wrong dialog.
    enum Pane { kSize, kPosition, kFormat, kLinks, kLineStyle };  // order of creation

    CPropertyPane* PaneAt(Pane pane) { return Frame()->GetPropertyPanes().at(pane); }
    template <class W = QLineEdit>
    W* Control(Pane pane, int id)
    {
        // Gives null when the dialog has no child with that name or the child isn't a W; Text and
        // Type use the result without a test.
        return PaneAt(pane)->GetDialog()->findChild<W*>(QString::number(id));
    }
    QString Text(Pane pane, int id) { return Control(pane, id)->text(); }
    // Typing into an edit and leaving it.
    void Type(Pane pane, int id, const char* text)
    {
        QLineEdit* edit = Control(pane, id);
        // setText alone does not emit editingFinished, so the signal that makes the pane take the
        // value is emitted by hand after the text is in place.
        edit->setFocus();
        edit->setText(QString::fromUtf8(text));
        emit edit->editingFinished();
    }
    void KeyTo(QWidget* target, int key)
    {
        // sendEvent delivers at once, without the event queue, so the caller can check the outcome
        // on its next line.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    // A menu item as a user picks it: its state as the window shows it at
    // idle time, then the click.
    void Choose(UINT id)
    {
        // The actions' enabled state is brought up to date here, so the check below sees the
        // present selection. A failed ASSERT leaves this helper but not the test that called it.
        Frame()->OnIdle();
        const std::vector<QAction*> actions = Frame()->FindActions(id);
        ASSERT_FALSE(actions.empty()) << id;
        ASSERT_TRUE(actions.front()->isEnabled()) << id;
        Trigger(id);
    }
    CCmdUI Update(UINT id)
    {
        // Asks the frame for the command's state directly, without going through a menu action.
        CCmdUI ui(id);
        Frame()->UpdateCommand(&ui);
        return ui;
    }
    // The caption of the front tab of the panes' tab group.
    std::string FrontTab()
    {
        // The right tab bar is recognised by one of its captions, then the caption of its current
        // tab is returned, whichever that is. Without such a bar the result is an empty string.
        for (QTabBar* bar : Frame()->findChildren<QTabBar*>()) {
            for (int i = 0; i < bar->count(); ++i)
                if (bar->tabText(i) == QStringLiteral("Size and Shape")) return bar->tabText(bar->currentIndex()).toStdString();
        }
        return {};
    }
    CSize SizeOf(CDrawObject* object)
    {
        // Only the size is wanted; null is passed for the other four outputs.
        CSize size;
        object->GetProperties(&size, nullptr, nullptr, nullptr, nullptr);
        return size;
    }
};

using S = CPropertySizeDialog;

}  // namespace

TEST_F(PropertyPanesWindowTest, AClickInTheViewFillsThePanesAndAClickBesideEmptiesThem)
{
    // The box runs from 10000 to 30000 across and from 10000 to 25000 down, so its centre, clicked
    // below, is (20000, 17500).
    AddBox(10000, 10000, 20000, 15000);
    EXPECT_FALSE(Control(kSize, S::kEditWidth)->isEnabled());
    Click(At(CPoint(20000, 17500)));
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_TRUE(Control(kSize, S::kEditWidth)->isEnabled());
    EXPECT_EQ(Text(kSize, S::kEditWidth), QStringLiteral("20"));
    EXPECT_EQ(Text(kSize, S::kEditHeight), QStringLiteral("15"));
    // The position pane shows the centre.
    EXPECT_EQ(Text(kPosition, 1010), QStringLiteral("20"));

    // Far outside the box, so the click hits nothing and clears the selection.
    Click(At(CPoint(90000, 90000)));
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(Control(kSize, S::kEditWidth)->isEnabled());
    EXPECT_FALSE(Control(kPosition, 1010)->isEnabled());
    // An emptied pane shows 0 and not the last object's width.
    EXPECT_EQ(Text(kSize, S::kEditWidth), QStringLiteral("0"));
}

TEST_F(PropertyPanesWindowTest, EnterInTheSizePaneResizesInOneStepEscapeRestoresUndoRefreshes)
{
    CDrawCurve* box = AddBox(10000, 10000, 20000, 15000);
    Click(At(CPoint(20000, 17500)));
    // Counted after the click, so that the difference below comes from the edit alone.
    const int before = UndoSteps();
    QLineEdit* width = Control(kSize, S::kEditWidth);
    width->setFocus();
    width->setText(QStringLiteral("40"));
    // QLineEdit also emits editingFinished on Return, so the single undo step below shows that the
    // value isn't recorded twice.
    KeyTo(width, Qt::Key_Return);
    EXPECT_EQ(SizeOf(box), CSize(40000, 15000));
    EXPECT_EQ(UndoSteps(), before + 1);

    // Typing without leaving the edit changes nothing until Escape puts the
    // held value back.
    width->setText(QStringLiteral("99"));
    KeyTo(width, Qt::Key_Escape);
    EXPECT_EQ(width->text(), QStringLiteral("40"));
    EXPECT_EQ(SizeOf(box), CSize(40000, 15000));
    EXPECT_EQ(UndoSteps(), before + 1);

    // Undo in the window brings the pane back to the old size.
    Undo();
    EXPECT_EQ(Text(kSize, S::kEditWidth), QStringLiteral("20"));
}

TEST_F(PropertyPanesWindowTest, RefusedInputInTheSizePaneSaysWhyAndChangesNothing)
{
    CDrawCurve* box = AddBox(10000, 10000, 20000, 15000);
    Click(At(CPoint(20000, 17500)));
    const int before = UndoSteps();
    // One refused entry: the edit, what is typed, the message expected and the text the edit must
    // fall back to.
    struct Case {
        int id;
        const char* typed;
        const char* message;
        const char* shownAfter;
    };
    // 0 and 1001 lie just outside the allowed 1 to 1000. A percent edit falls back to 100, a
    // length edit to the box's own 20 or 15.
    const Case cases[] = {
        {S::kEditWidth, "wide", "Enter a number.", "20"},
        {S::kEditHeight, "", "Enter a number.", "15"},
        {S::kEditWidthPercent, "0", "Enter an integer between 1 and 1000.", "100"},
        {S::kEditHeightPercent, "1001", "Enter an integer between 1 and 1000.", "100"},
    };
    for (const Case& c : cases) {
        // Emptied for each case so that a count of one means this entry caused exactly one
        // message. The cases can share one box because a refusal leaves it as it was.
        prompter.messages.clear();
        Type(kSize, c.id, c.typed);
        ASSERT_EQ(prompter.messages.size(), 1u) << c.id;
        EXPECT_EQ(prompter.messages[0].text, c.message) << c.id;
        EXPECT_EQ(Text(kSize, c.id), QString::fromUtf8(c.shownAfter)) << c.id;
        EXPECT_EQ(SizeOf(box), CSize(20000, 15000)) << c.id;
        EXPECT_EQ(UndoSteps(), before) << c.id;
    }
}

TEST_F(PropertyPanesWindowTest, SizePaneShowsItsFourPictures)
{
    // The pictures are found by their label ids; a picture that failed to load would leave a null
    // pixmap.
    for (int id : {1139, 1140, 1141, 1143}) {
        auto* label = Control<QLabel>(kSize, id);
        ASSERT_NE(label, nullptr) << id;
        EXPECT_FALSE(label->pixmap().isNull()) << id;
        EXPECT_GE(label->pixmap().width(), 16) << id;
    }
}

TEST_F(PropertyPanesWindowTest, PropertiesShowsThePanesThatFitTheSelection)
{
    const UINT hideAll[] = {ID_PANE_SIZE, ID_PANE_POSITION, ID_PANE_FORMAT, ID_PANE_LINKS, ID_PANE_LINE_STYLE};
    // These commands toggle. The panes are visible at the start, so one pass hides them, which the
    // next loop confirms.
    for (UINT id : hideAll) Choose(id);
    for (CPropertyPane* pane : Frame()->GetPropertyPanes()) ASSERT_FALSE(pane->isVisible());

    // Nothing selected: nothing to show.
    EXPECT_FALSE(Update(ID_OBJECT_PROPERTIES).m_bEnabled);
    EXPECT_FALSE(Update(ID_FORMAT_FONT).m_bEnabled);

    AddBox(10000, 10000, 20000, 15000);
    Click(At(CPoint(20000, 17500)));
    EXPECT_TRUE(Update(ID_OBJECT_PROPERTIES).m_bEnabled);
    // A box has no text, so the font command stays disabled although the general properties
    // command is now enabled.
    EXPECT_FALSE(Update(ID_FORMAT_FONT).m_bEnabled);
    EXPECT_FALSE(Update(ID_FORMAT_OTHER).m_bEnabled);
    // Alt with either Enter key.
    const QList<QKeySequence> keys = Frame()->FindActions(ID_OBJECT_PROPERTIES).front()->shortcuts();
    EXPECT_TRUE(keys.contains(QKeySequence(Qt::ALT | Qt::Key_Return)));
    EXPECT_TRUE(keys.contains(QKeySequence(Qt::ALT | Qt::Key_Enter)));
    Choose(ID_OBJECT_PROPERTIES);
    EXPECT_TRUE(PaneAt(kSize)->isVisible());
    EXPECT_TRUE(PaneAt(kPosition)->isVisible());
    EXPECT_TRUE(PaneAt(kLineStyle)->isVisible());
    // No text, no picture.
    EXPECT_FALSE(PaneAt(kFormat)->isVisible());
    EXPECT_FALSE(PaneAt(kLinks)->isVisible());
    EXPECT_EQ(FrontTab(), "Size and Shape");
}

TEST_F(PropertyPanesWindowTest, FontAndFormatPropertiesBringTheFormatPaneToTheFront)
{
    CDrawText* text = AddText("Panes", 10000, 10000);
    View()->SelectObject(text, TRUE);
    for (UINT id : {ID_FORMAT_FONT, ID_FORMAT_OTHER}) {
        // Puts Size and Shape in front again before each command. Without it the second round
        // would find Format still in front from the first and prove nothing.
        Choose(ID_OBJECT_PROPERTIES);
        EXPECT_EQ(FrontTab(), "Size and Shape") << id;
        Choose(id);
        EXPECT_TRUE(PaneAt(kFormat)->isVisible()) << id;
        EXPECT_EQ(FrontTab(), "Format") << id;
    }
}

TEST_F(PropertyPanesWindowTest, PanesFloatAtTheirDefaultSizes)
{
    // The default outer size of each pane, as width and height in pixels.
    const std::map<Pane, QSize> sizes = {{kSize, {350, 400}},    {kPosition, {150, 200}}, {kFormat, {350, 450}},
                                         {kLinks, {400, 150}},   {kLineStyle, {250, 150}}};
    for (const auto& [pane, size] : sizes) {
        PaneAt(pane)->setFloating(true);
        // Floating turns the pane into a window of its own; pending events must run before its
        // size is read.
        QApplication::processEvents();
        EXPECT_EQ(PaneAt(pane)->size(), size) << pane;
        // Docked again so that the next pane starts from the same layout.
        PaneAt(pane)->setFloating(false);
    }
}

namespace {

// The locale measures in inches and the settings follow the locale.
struct InchLocale {
    // The override is global to the process, so the destructor has to clear it or later tests
    // would measure in inches too.
    InchLocale() { SetLocaleMeasureOverride(1); }
    ~InchLocale() { SetLocaleMeasureOverride(std::nullopt); }
};

// Bases are built in the order written: InchLocale comes first so that the override is in force
// when the window and its panes are made, and it is removed after they are gone.
class PropertyPanesInchTest : public InchLocale, public PropertyPanesWindowTest {};

}  // namespace

TEST_F(PropertyPanesInchTest, InchLabelsFromTheStartAndPreferencesSwitchThePanesWithLengths)
{
    // With 0 the unit follows the locale, here inches; 1 below selects millimetres and 2 inches
    // regardless of it.
    ASSERT_EQ(app.m_settings.m_nUnit, 0);
    for (int id : {1001, 1002, 1003, 1004}) EXPECT_EQ(Control<QLabel>(kSize, id)->text(), QStringLiteral("inch")) << id;
    for (int id : {1001, 1002}) EXPECT_EQ(Control<QLabel>(kPosition, id)->text(), QStringLiteral("inch")) << id;

    // Preferences: millimetres.
    app.m_settings.m_nUnit = 1;
    // Changing the setting does not touch the panes by itself; this call carries it to them.
    host->ApplyChangedPreferences(FALSE);
    for (int id : {1001, 1002, 1003, 1004}) EXPECT_EQ(Control<QLabel>(kSize, id)->text(), QStringLiteral("mm")) << id;
    for (int id : {1001, 1002}) EXPECT_EQ(Control<QLabel>(kPosition, id)->text(), QStringLiteral("mm")) << id;

    // The lengths shown follow the labels.
    AddBox(10000, 10000, 25400, 12700);
    Click(At(CPoint(20000, 15000)));
    EXPECT_EQ(Text(kSize, S::kEditWidth), QStringLiteral("25.4"));
    // 25400 is 25.4 mm or exactly 1 inch, and 12700 is half an inch, so the switch gives whole and
    // short decimals without rounding.
    app.m_settings.m_nUnit = 2;
    host->ApplyChangedPreferences(FALSE);
    EXPECT_EQ(Text(kSize, S::kEditWidth), QStringLiteral("1"));
    EXPECT_EQ(Text(kSize, S::kEditHeight), QStringLiteral("0.5"));
}

TEST_F(PropertyPanesWindowTest, TheGroupStartsAsWideAsTheSizePaneOrItsTabsWithTheLastAttachedInFront)
{
    // Checked before any command has raised another pane.
    EXPECT_EQ(FrontTab(), "Links");
    // The size pane's width, unless the five whole tab captions need more.
    int tabs = 0;
    for (QTabBar* bar : Frame()->findChildren<QTabBar*>())
        if (bar->isVisible() && bar->count() == 5) tabs = bar->sizeHint().width();
    // Guards the search above: without a visible bar of five tabs, the maximum below would fall
    // back to 350 unnoticed.
    ASSERT_GT(tabs, 0);
    EXPECT_EQ(PaneAt(kLinks)->width(), std::max(350, tabs));
}
