// Driving the preference sheet through its widgets while it runs modally.
#pragma once

#include <functional>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/ui/controls/ChooseColorDlg.h"
#include "app/ui/controls/ColorButton.h"
#include "app/ui/dialogs/PreferencePropSheet.h"
#include "app/ui/dialogs/PreferenceSheetPage.h"

namespace prefsheet {

// Runs `step` once the modal loop that follows has started.
inline void WhenModal(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

// The sheet that is running modally, null when none is.
inline CPreferencePropSheet* RunningSheet()
{
    return dynamic_cast<CPreferencePropSheet*>(QApplication::activeModalWidget());
}

// A page's control by its dialog id.
template <class W = QLineEdit>
W* Control(CPreferencePropSheet& sheet, int page, int id)
{
    CPreferenceSheetPage* p = sheet.GetPage(page);
    return p != nullptr ? p->findChild<W*>(QString::number(id)) : nullptr;
}

inline std::string Text(CPreferencePropSheet& sheet, int page, int id)
{
    QLineEdit* edit = Control(sheet, page, id);
    return edit != nullptr ? edit->text().toStdString() : std::string("<none>");
}

// Typing into a field: the text replaced as the user would.
inline void Type(CPreferencePropSheet& sheet, int page, int id, const char* text)
{
    QLineEdit* edit = Control(sheet, page, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    edit->insert(QString::fromUtf8(text));
}

inline void Click(CPreferencePropSheet& sheet, int page, int id)
{
    auto* button = Control<QAbstractButton>(sheet, page, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// A click on a tab, as the user changes pages.
inline void ClickTab(CPreferencePropSheet& sheet, int index)
{
    QTabBar* bar = sheet.GetTabControl()->tabBar();
    const QPoint at = bar->tabRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), bar->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), bar->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
}

inline void Key(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// A double-click on a widget of the sheet with a button and modifiers held.
inline void DoubleClick(QWidget* target, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    const QPointF at(5, 5);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), button, button, mods);
    QApplication::sendEvent(target, &event);
}

// Clicks a colour button and picks the palette cell in its popup.
inline void PickColor(CColorButton* button, int cell)
{
    WhenModal([button, cell] {
        CChooseColorDlg& popup = button->GetPopup();
        const CRect r = popup.m_cells.at(static_cast<std::size_t>(cell)).rect;
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
            QMouseEvent event(type, QPointF(at), QPointF(popup.mapToGlobal(at)), b, held, Qt::NoModifier);
            QApplication::sendEvent(&popup, &event);
        }
    });
    button->click();
}

// OK and Cancel of the sheet, clicked.
inline void PressOK(CPreferencePropSheet& sheet) { sheet.GetButtons()->button(QDialogButtonBox::Ok)->click(); }
inline void PressCancel(CPreferencePropSheet& sheet)
{
    sheet.GetButtons()->button(QDialogButtonBox::Cancel)->click();
}

}  // namespace prefsheet
