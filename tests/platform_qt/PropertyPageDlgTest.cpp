// The property-page base: unit labels by the unit chosen at construction, Ctrl+Tab to a sheet's tabs.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "platform/qt/PropertyPageDlg.h"

namespace {

// The suite's environment (PainterDCTest.cpp) makes the application object.
TEST(PropertyPageDlgTest, UnitLabelsReadTheUnitOfConstruction)
{
    ASSERT_NE(qApp, nullptr);
    for (bool inch : {true, false}) {
        // The page is rebuilt for both units, since the unit is fixed by the constructor argument.
        // It also owns the two labels, which go away with it at the end of each pass.
        CPropertyPageDlg page(inch);
        auto* unit = new QLabel("mm", &page);
        // The object name is what tells the two labels apart: both start as "mm", and only the one
        // named 1004 is rewritten to "inch".
        unit->setObjectName("1004");
        auto* other = new QLabel("mm", &page);
        other->setObjectName("1010");
        page.InitUnitLabels();
        EXPECT_EQ(unit->text().toStdString(), inch ? "inch" : "mm");
        EXPECT_EQ(other->text().toStdString(), "mm");
        EXPECT_EQ(page.IsInch(), inch);
    }
}

TEST(PropertyPageDlgTest, CtrlTabMovesToTheSheetsTabs)
{
    ASSERT_NE(qApp, nullptr);
    QTabWidget sheet;
    auto* page = new CPropertyPageDlg(false);
    // A dialog is a window of its own by default; the plain widget flag lets it sit inside the tab
    // widget, which owns it from addTab on.
    page->setWindowFlags(Qt::Widget);
    sheet.addTab(page, "Page");
    sheet.addTab(new QWidget, "Other");
    sheet.show();
    QApplication::processEvents();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    // sendEvent delivers the key before it returns, so the focus can be checked straight away.
    QApplication::sendEvent(page, &key);
    EXPECT_TRUE(sheet.tabBar()->hasFocus() || QApplication::focusWidget() == sheet.tabBar());
}

}  // namespace
