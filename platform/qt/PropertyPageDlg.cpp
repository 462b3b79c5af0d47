/*
 * Writes the length unit into the numbered labels of a page and lets Ctrl+Tab pass the focus from
 * a page to the tabs around it.
 */
#include "platform/qt/PropertyPageDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include "platform/StringTable.h"

CPropertyPageDlg::CPropertyPageDlg(bool inch, QWidget* parent) : QDialog(parent), m_bInch(inch) {}

void SetUnitLabels(QWidget* root, bool inch)
{
    std::string unit = LoadString(inch ? 167 : 168);
    // The built-in words stand in when the string table yields nothing.
    if (unit.empty()) unit = inch ? "inch" : "mm";
    for (int id = 1000; id <= 1009; ++id)
        if (auto* label = root->findChild<QLabel*>(QString::number(id))) label->setText(QString::fromStdString(unit));
}

void CPropertyPageDlg::InitUnitLabels() { SetUnitLabels(this, m_bInch); }

void CPropertyPageDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        // The search climbs the parents and stops at the nearest QTabWidget; QDialog receives the
        // key afterwards in either case.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (auto* sheet = qobject_cast<QTabWidget*>(w)) {
                sheet->tabBar()->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    QDialog::keyPressEvent(event);
}
