// The edit commands in the window: Edit > Select All and the Object menu's
// Group, Align, Mirror, Move to Front and Connect chosen from the real menus
// as a user opens them.
#include <algorithm>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/ui/dialogs/AlignSpaceDialog.h"
#include "app/ui/frame/MenuBuilder.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawPicture.h"
#include "tests/app_ui/GestureFixture.h"
#include "tests/drawing/CurveTestSupport.h"

namespace {

class EditMenuWindowTest : public GestureFixture {
protected:
    // The item of a command in a menu of the menu bar (or one of its
    // sub-menus), as the menu shows it once opened: null when absent.
    QAction* Item(const QString& title, UINT id)
    {
        for (QAction* top : Frame()->menuBar()->actions()) {
            if (top->text() != title || top->menu() == nullptr) continue;
            return Find(top->menu(), id);
        }
        return nullptr;
    }
    // Opens the menu and its sub-menus, as the user does on the way to the item.
    QAction* Find(QMenu* menu, UINT id)
    {
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->menu() != nullptr) {
                if (QAction* found = Find(action->menu(), id)) return found;
            } else if (ActionCommandId(action) == id) {
                return action;
            }
        }
        return nullptr;
    }
    // Chooses the item; it must be enabled, as a user can choose no other.
    void Choose(const QString& title, UINT id)
    {
        QAction* item = Item(title, id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(item->isEnabled()) << id;
        item->trigger();
        QApplication::processEvents();
    }
    bool Enabled(const QString& title, UINT id)
    {
        QAction* item = Item(title, id);
        return item != nullptr && item->isEnabled();
    }
    std::vector<CDrawObject*> Page()
    {
        std::vector<CDrawObject*> objects;
        CDrawObjectList& list = Doc()->m_pCurPage->m_objects;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) objects.push_back(list.GetNextObject(pos));
        return objects;
    }
    int UndoSteps() { return static_cast<int>(Doc()->m_undoList.size()); }
    template <typename T>
    T* Put(T* object)
    {
        object->m_pDocument = Doc();
        Doc()->m_pCurPage->AddObject(object, FALSE);
        Doc()->EndModify(object);
        return object;
    }

    const QString kEdit = QStringLiteral("&Edit");
    const QString kObject = QStringLiteral("&Object");
};

}  // namespace

TEST_F(EditMenuWindowTest, SelectAllThenGroupAndUngroup)
{
    EXPECT_FALSE(Enabled(kEdit, ID_EDIT_SELECT_ALL));  // an empty page
    DrawBox(10000);
    DrawBox(40000);
    DrawBox(70000);
    EXPECT_FALSE(Enabled(kObject, ID_OBJECT_GROUP));

    Choose(kEdit, ID_EDIT_SELECT_ALL);
    EXPECT_EQ(View()->GetSelectionCount(), 3);
    EXPECT_FALSE(Enabled(kObject, ID_OBJECT_UNGROUP));
    const int steps = UndoSteps();
    Choose(kObject, ID_OBJECT_GROUP);
    EXPECT_EQ(ObjectCount(), 4);
    const std::vector<CDrawObject*> page = Page();
    ASSERT_TRUE(page.front()->IsKindOf(RUNTIME_CLASS(CDrawGroup)));
    const int id = page.front()->GetGroupId();
    for (CDrawObject* o : page) EXPECT_EQ(o->GetGroupId(), id);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_FALSE(Enabled(kObject, ID_OBJECT_GROUP));

    Choose(kObject, ID_OBJECT_UNGROUP);
    EXPECT_EQ(ObjectCount(), 3);
    EXPECT_EQ(View()->GetSelectionCount(), 0);
    for (CDrawObject* o : Page()) EXPECT_EQ(o->GetGroupId(), 0);
    EXPECT_EQ(UndoSteps(), steps + 2);

    // Undo in the same window gives the group back.
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(ObjectCount(), 4);
}

TEST_F(EditMenuWindowTest, AlignRightAndMirrorFromTheObjectMenu)
{
    DrawBox(10000);
    DrawBox(40000);
    Choose(kEdit, ID_EDIT_SELECT_ALL);
    // Two boxes: every align and both spacings are offered; Mirror too.
    for (UINT id = 32896; id <= 32903; ++id) EXPECT_TRUE(Enabled(kObject, id)) << id;
    Choose(kObject, 32898);  // Align Right
    for (CDrawObject* o : Page()) EXPECT_EQ(o->m_rcPolyBounds.right, 60000);

    Choose(kObject, ID_OBJECT_MIRROR);
    for (CDrawObject* o : Page()) EXPECT_TRUE(o->m_bMirrored);
    // Two selected: no mark even though both are mirrored.
    EXPECT_FALSE(Item(kObject, ID_OBJECT_MIRROR)->isChecked());
    View()->DeselectObject(nullptr, TRUE);
    View()->SelectObject(Page().front(), TRUE);
    EXPECT_TRUE(Item(kObject, ID_OBJECT_MIRROR)->isChecked());
    // One object: nothing to line up with.
    EXPECT_FALSE(Enabled(kObject, 32896));
}

TEST_F(EditMenuWindowTest, HorizontalSpacingThroughItsDialog)
{
    CAlignSpaceRunner runner;
    DrawBox(70000);
    DrawBox(10000);
    DrawBox(40000);
    Choose(kEdit, ID_EDIT_SELECT_ALL);
    bool shown = false;
    // The dialog is modal: it is worked once it is up.
    QTimer::singleShot(0, [&shown] {
        auto* dialog = dynamic_cast<CAlignSpaceDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        shown = true;
        static_cast<QLineEdit*>(dialog->Control(CAlignSpaceDlg::IDC_SPACING))->setText(QStringLiteral("5"));
        static_cast<QPushButton*>(dialog->Control(IDOK))->click();
        if (dialog->isVisible()) dialog->reject();
    });
    const int steps = UndoSteps();
    Choose(kObject, 32902);
    EXPECT_TRUE(shown);
    // Left to right by their centres, 5 mm apart from the left-most box.
    std::vector<CRect> bounds;
    for (CDrawObject* o : Page()) bounds.push_back(o->m_rcPolyBounds);
    std::sort(bounds.begin(), bounds.end(), [](const CRect& a, const CRect& b) { return a.left < b.left; });
    ASSERT_EQ(bounds.size(), 3u);
    EXPECT_EQ(bounds[0].left, 10000);
    EXPECT_EQ(bounds[1].left, bounds[0].right + 5000);
    EXPECT_EQ(bounds[2].left, bounds[1].right + 5000);
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(EditMenuWindowTest, MoveToFrontPutsThePictureOnTop)
{
    CDrawPicture* lower = Put(new CDrawPicture(CRect(10000, 10000, 30000, 30000), ""));
    CDrawPicture* upper = Put(new CDrawPicture(CRect(20000, 20000, 40000, 40000), ""));
    // Page list head to tail: upper, lower; the tail picture shows on top.
    ASSERT_EQ(Page(), (std::vector<CDrawObject*>{upper, lower}));
    View()->SelectObject(upper, TRUE);
    EXPECT_FALSE(Enabled(kObject, ID_OBJECT_BACK));
    const int steps = UndoSteps();
    Choose(kObject, ID_OBJECT_FRONT);
    EXPECT_EQ(Page(), (std::vector<CDrawObject*>{lower, upper}));
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_FALSE(Enabled(kObject, ID_OBJECT_FRONT));
    EXPECT_TRUE(Enabled(kObject, ID_OBJECT_BACK));
    // Pictures are never mirrored nor made into symbols; the window has no
    // symbol pane to take one yet.
    EXPECT_FALSE(Enabled(kObject, ID_OBJECT_MIRROR));
    EXPECT_FALSE(Enabled(kObject, ID_ADD_SYMBOL));
}

TEST_F(EditMenuWindowTest, ConnectWithOneEndAndAMiddleNodeIsRefusedWithItsMessage)
{
    auto* curve = new CDrawCurve(::Path({WithState(Node(10000, 10000), 1), WithState(Node(20000, 10000), 1),
                                       WithState(Node(30000, 20000), 0)},
                                      false),
                                 nullptr);
    Put(curve);
    View()->SelectObject(curve, TRUE);
    const int steps = UndoSteps();
    Choose(kObject, 32892);  // Anchor Point > Connect
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Cannot connect.\n The number of selected points does not equal two.\n Select two points."});
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(curve->m_outline.GetAt(0)->GetSize(), 3);
}
