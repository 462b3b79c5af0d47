// Texts in the window: the Format menu's style and spacing commands on the
// selection, the slant and spacing handles dragged with the mouse, and a text
// being edited with its inverted selection and its edit menu.
#include <map>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "app/ui/frame/MenuBuilder.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawText.h"
#include "tests/app_ui/GestureFixture.h"

namespace {

class TextEditWindowTest : public GestureFixture {
protected:
    TextEditWindowTest()
    {
        session.m_execPopup = [this](QMenu* menu, const QPoint&) -> QAction* {
            shown.clear();
            for (QAction* action : menu->actions()) {
                const UINT id = ActionCommandId(action);
                if (id != 0) shown[id] = action->isEnabled();
            }
            return nullptr;
        };
    }

    // The page's front object as a text (undo brings texts back through their record).
    CDrawText* FrontText()
    {
        CDrawObject* front = Doc()->m_pCurPage->m_objects.GetHeadObject();
        return front != nullptr && front->IsKindOf(RUNTIME_CLASS(CDrawText)) ? static_cast<CDrawText*>(front) : nullptr;
    }
    // The Format menu's item of a command, as the menu shows it when it opens.
    QAction* Item(UINT id)
    {
        for (QAction* top : Frame()->menuBar()->actions()) {
            if (top->text() == QStringLiteral("Forma&t") && top->menu() != nullptr) emit top->menu()->aboutToShow();
        }
        const std::vector<QAction*> actions = Frame()->FindActions(id);
        return actions.empty() ? nullptr : actions.front();
    }
    int DarkPixels(const CRect& doc)
    {
        QApplication::processEvents();
        const QImage image = Widget()->viewport()->grab().toImage();
        const QPoint a = At(doc.TopLeft()), b = At(doc.BottomRight());
        const QRect area = QRect(a, b).normalized().intersected(image.rect());
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) dark += qGray(image.pixel(x, y)) < 96;
        return dark;
    }

    std::map<UINT, bool> shown;
};

}  // namespace

TEST_F(TextEditWindowTest, FormatMenuStylesAndSpacesTheSelectedTexts)
{
    CDrawText* text = AddText("Styled", 20000, 20000);
    CDrawText* other = AddText("Other", 20000, 40000);
    // Nothing selected: the text commands are off.
    for (UINT id : {32833u, 32834u, 32840u, 32849u, 32858u}) {
        ASSERT_NE(Item(id), nullptr) << id;
        EXPECT_FALSE(Item(id)->isEnabled()) << id;
    }
    View()->SelectObject(text, TRUE);
    EXPECT_TRUE(Item(32834)->isEnabled());
    EXPECT_TRUE(Item(32833)->isChecked());
    EXPECT_FALSE(Item(32834)->isChecked());
    EXPECT_TRUE(Item(32849)->isChecked());  // line spacing 100%

    const int steps = UndoSteps();
    Trigger(32834);
    EXPECT_EQ(text->m_nBoldAmount, kTextBoldAmount);
    EXPECT_EQ(text->GetFont()->m_nFlags & kFontExtraWidthMask, static_cast<UINT>(kTextBoldAmount));
    EXPECT_TRUE(Item(32834)->isChecked());
    EXPECT_FALSE(Item(32833)->isChecked());
    Trigger(32858);
    EXPECT_DOUBLE_EQ(text->m_dPitchFactor, 1.2);
    EXPECT_TRUE(Item(32858)->isChecked());
    EXPECT_EQ(UndoSteps(), steps + 2);
    // The same item again changes nothing and records nothing.
    Trigger(32858);
    EXPECT_EQ(UndoSteps(), steps + 2);

    // With a plain text beside it, Bold is no longer marked.
    View()->SelectObject(other, TRUE);
    EXPECT_FALSE(Item(32834)->isChecked());
    EXPECT_FALSE(Item(32833)->isChecked());

    Undo();
    Undo();
    CDrawText* back = nullptr;
    for (CDrawObject* o : PageObjects()) {
        if (o->IsKindOf(RUNTIME_CLASS(CDrawText)) && static_cast<CDrawText*>(o)->GetText() == "Styled")
            back = static_cast<CDrawText*>(o);
    }
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nBoldAmount, 0);
    EXPECT_DOUBLE_EQ(back->m_dPitchFactor, 1.0);
    EXPECT_EQ(back->GetFont()->m_nFlags & kFontExtraWidthMask, 0u);
}

TEST_F(TextEditWindowTest, SlantAndSpacingHandlesFollowTheMouse)
{
    CDrawText* text = AddText("Slant\rit", 20000, 20000);
    View()->SelectObject(text, TRUE);
    text->SetSelectionMode(2, 0);
    View()->InvalidateAll(true);
    const int steps = UndoSteps();

    // The slant handle, pulled right with Shift: a whole step of 15 degrees.
    CPoint slant;
    ASSERT_TRUE(text->GetSlantHandle(slant));
    const QPoint from = At(slant);
    Drag(from, from + QPoint(33, 0), Qt::ShiftModifier);
    Settle();
    TellModifiers(Qt::NoModifier);
    EXPECT_GT(text->m_nSlant, 0);
    EXPECT_EQ(text->m_nSlant % 15, 0);
    EXPECT_EQ(UndoSteps(), steps + 1);
    const int slanted = text->m_nSlant;

    // The character-spacing handle pulled right widens the text, its first
    // character staying where it is.
    const CPoint first = text->LocalToDoc(text->GetChars().front().GetOrigin());
    CPoint pitch;
    ASSERT_TRUE(text->GetSpacingHandle(pitch, FALSE));
    Drag(At(pitch), At(pitch) + QPoint(60, 0));
    Settle();
    EXPECT_GT(text->m_dPitchFactor, 1.0);
    EXPECT_EQ(text->LocalToDoc(text->GetChars().front().GetOrigin()), first);
    EXPECT_EQ(UndoSteps(), steps + 2);

    Undo();
    ASSERT_NE(FrontText(), nullptr);
    EXPECT_DOUBLE_EQ(FrontText()->m_dPitchFactor, 1.0);
    EXPECT_EQ(FrontText()->m_nSlant, slanted);
    Undo();
    EXPECT_EQ(FrontText()->m_nSlant, 0);
}

TEST_F(TextEditWindowTest, ATextBeingEditedShowsItsSelectionAndItsMenu)
{
    // As the text tool leaves a text it types into.
    CDrawText* text = AddText("Edit me", 20000, 20000);
    View()->SelectObject(text, TRUE);
    text->SetSelectionMode(0, 1);
    text->SetSel(1, 1);
    View()->InvalidateAll(true);
    const CRect bounds = text->GetBoundRect();
    const int caretOnly = DarkPixels(bounds);

    text->SetSel(0, -1);
    View()->InvalidateAll(true);
    const int selected = DarkPixels(bounds);
    // The selected cells are inverted: most of the box turns dark.
    const QPoint a = At(bounds.TopLeft()), b = At(bounds.BottomRight());
    EXPECT_GT(selected, caretOnly + std::abs((b.x() - a.x()) * (b.y() - a.y())) / 3);

    // The right button gives the edit menu: the selected characters can be
    // cut, copied and erased, nothing is there to paste; Multiple Copy waits
    // for its own work, Properties shows the panes.
    const CPoint inside((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    const QPoint at = At(inside);
    QWidget* viewport = Widget()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    Settle();
    const std::map<UINT, bool> expected = {{57635, true}, {57634, true}, {57637, false},
                                           {57632, true}, {32800, false}, {32914, true}};
    EXPECT_EQ(shown, expected);

    // Out of edit mode the text has the objects' menu with Convert to Polyline.
    text->SetSelectionMode(1, 0);
    QApplication::sendEvent(viewport, &event);
    Settle();
    ASSERT_EQ(shown.count(32880), 1u);
    EXPECT_TRUE(shown[32880]);
}
