// The base of the program's property pages and small dialogs: length unit labels, OK/Cancel keys, Ctrl+Tab.
#pragma once

#include <QDialog>

// A page or small modal dialog. The display unit is fixed at construction;
// controls with the ids 1000 to 1009 (object names "1000" ... "1009") are
// the unit labels and read "inch" in inch mode, "mm" otherwise. Enter is OK
// and Escape is Cancel as in a plain dialog; Ctrl+Tab in a page that sits in
// a sheet (a QTabWidget) moves the focus to the sheet's tabs.
class CPropertyPageDlg : public QDialog {
public:
    explicit CPropertyPageDlg(bool inch, QWidget* parent = nullptr);

    bool IsInch() const { return m_bInch; }
    // Writes the unit into the labels 1000 to 1009 that exist.
    void InitUnitLabels();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_bInch;
};

// Gives the unit labels 1000 to 1009 among the children of `root` the text
// "inch" or "mm". The property panes share it with the pages.
void SetUnitLabels(QWidget* root, bool inch);
