// The property panes in the real window show what they hold: a new text's size, a star's proportions, whole tab captions.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/properties/PropertyPaneDialog.h"
#include "app/ui/properties/PropertySizeDialog.h"
#include "drawing/DrawRect.h"
#include "tests/app_ui/GestureFixture.h"

namespace {

using S = CPropertySizeDialog;

class PanesShowWhatTheyHoldTest : public GestureFixture {
protected:
    CPropertyPaneDialog* SizeDialog() { return Frame()->GetPropertyPanes().front()->GetDialog(); }
    // The length an edit of the size pane shows, in micrometres.
    int Shown(int id)
    {
        auto* edit = SizeDialog()->findChild<QLineEdit*>(QString::number(id));
        EXPECT_NE(edit, nullptr) << id;
        return edit != nullptr ? static_cast<int>(std::lround(edit->text().toDouble() * 1000)) : -1;
    }
    static CSize SizeOf(const CDrawObject* object)
    {
        CSize size;
        object->GetProperties(&size, nullptr, nullptr, nullptr, nullptr);
        return size;
    }
    // The tab bars of the docked panes.
    std::vector<QTabBar*> PaneTabBars()
    {
        std::vector<QTabBar*> bars;
        for (QTabBar* bar : Frame()->findChildren<QTabBar*>())
            if (bar->isVisible() && bar->count() > 0) bars.push_back(bar);
        return bars;
    }
    // Each tab of the docked panes is at least as wide as a tab of its own
    // that shows the whole caption.
    void ExpectWholeCaptions(const char* when)
    {
        const std::vector<QTabBar*> bars = PaneTabBars();
        ASSERT_FALSE(bars.empty()) << when;
        int tabs = 0;
        for (QTabBar* bar : bars) {
            for (int i = 0; i < bar->count(); ++i, ++tabs) {
                QTabBar whole;
                whole.setFont(bar->font());
                whole.setElideMode(Qt::ElideNone);
                whole.addTab(bar->tabText(i));
                EXPECT_GE(bar->tabRect(i).width(), whole.sizeHint().width())
                    << when << ": " << bar->tabText(i).toStdString();
                EXPECT_LE(bar->tabRect(i).right(), bar->width()) << when << ": " << bar->tabText(i).toStdString();
            }
        }
        EXPECT_EQ(tabs, 5) << when;
    }
};

}  // namespace

TEST_F(PanesShowWhatTheyHoldTest, TheSizePaneShowsATextsSizeWhileItIsTyped)
{
    UseTool(ID_TOOL_TEXT);
    Click(At(CPoint(20000, 30000)));
    Widget()->setFocus();
    std::string typed;
    for (const char* ch : {"A", "B", "C"}) {
        QTest::keyClicks(Widget(), ch);
        typed += ch;
        ASSERT_EQ(Selected().size(), 1u);
        const CDrawObject* text = Selected().front();
        const CSize size = SizeOf(text);
        ASSERT_GT(size.cx, 0) << typed;
        ASSERT_GT(size.cy, 0) << typed;
        EXPECT_NEAR(Shown(S::kEditWidth), size.cx, 1) << typed;
        EXPECT_NEAR(Shown(S::kEditHeight), size.cy, 1) << typed;
    }
    // Backspace shrinks it again.
    QTest::keyClick(Widget(), Qt::Key_Backspace);
    EXPECT_NEAR(Shown(S::kEditWidth), SizeOf(Selected().front()).cx, 1);
}

TEST_F(PanesShowWhatTheyHoldTest, TheStarPreviewKeepsTheStarsProportions)
{
    CPropertyPane* pane = Frame()->GetPropertyPanes().front();
    pane->raise();
    Settle();
    struct Case {
        CPoint to;
    };
    // A regular star and one twice as wide as high.
    for (const Case& c : {Case{CPoint(40000, 40000)}, Case{CPoint(70000, 40000)}}) {
        UseTool(ID_TOOL_STAR);
        Drag(At(CPoint(10000, 10000)), At(c.to));
        ASSERT_EQ(Selected().size(), 1u);
        auto* star = dynamic_cast<CDrawRect*>(Selected().front());
        ASSERT_NE(star, nullptr);
        ASSERT_EQ(star->m_nKind, kRectStar);
        const CRect bounds = star->GetBoundRect();
        const double drawn = static_cast<double>(bounds.Width()) / bounds.Height();

        // The dark pixels inside the preview frame.
        CPropertyPaneDialog* dialog = SizeDialog();
        const QWidget* box = dialog->findChild<QWidget*>(QString::number(1108));
        ASSERT_NE(box, nullptr);
        const QImage shot = dialog->grab().toImage();
        const QRect inside = box->geometry().adjusted(4, 10, -4, -4);
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (qGray(shot.pixel(x, y)) > 96) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        ASSERT_GE(right, left) << "no star in the preview";
        const double shown = static_cast<double>(right - left + 1) / (bottom - top + 1);
        EXPECT_NEAR(shown / drawn, 1.0, 0.08) << "drawn " << drawn << ", shown " << shown;
        // The star takes the preview's height or its width.
        EXPECT_TRUE(bottom - top + 1 >= inside.height() - 30 || right - left + 1 >= inside.width() - 30);
        UseTool(ID_TOOL_SELECT);
        Click(At(CPoint(90000, 90000)));
    }
}

TEST_F(PanesShowWhatTheyHoldTest, EveryDockedTabShowsItsWholeCaption)
{
    ExpectWholeCaptions("in the test window");
    // The program's first window, and a narrower one.
    Frame()->resize(1024, 720);
    Settle();
    ExpectWholeCaptions("at 1024 x 720");
    Frame()->resize(800, 600);
    Settle();
    ExpectWholeCaptions("at 800 x 600");
}
