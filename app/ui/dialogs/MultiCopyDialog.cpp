/*
 * Shows the copy counts and gaps of a multiple copy for editing and runs the window for the
 * command that asks. The constructor builds the edits and fills them from the model; the model
 * supplies the exchange and the final check. OK brings the entries into the model, which either
 * lets the window close or names a field to return to. The runner registers itself on construction
 * and restores its predecessor on destruction.
 */
#include "app/ui/dialogs/MultiCopyDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/dialogs/DialogButtons.h"
#include "app/ui/dialogs/StaticBitmap.h"
#include "platform/Prompter.h"

namespace {

// One row of a group: the label, the edit and the unit after it.
QLineEdit* AddRow(QGridLayout* grid, int row, const char* text, int id, QLabel*& unit, const char* unitText)
{
    QWidget* box = grid->parentWidget();
    auto* label = new QLabel(QString::fromUtf8(text), box);
    auto* edit = new QLineEdit(box);
    // The object name is how FindEdit reaches the edit, so it must be the id in decimal and be set
    // before the first exchange.
    edit->setObjectName(QString::number(id));
    edit->setFixedWidth(90);
    label->setBuddy(edit);
    unit = new QLabel(QString::fromUtf8(unitText), box);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(unit, row, 2);
    return edit;
}

}  // namespace

CMultiCopyDialog::CMultiCopyDialog(CMultiCopyDlg& model, QWidget* parent)
    : CFieldDialog(model.IsInch() != FALSE, parent), m_model(model)
{
    setWindowTitle(QStringLiteral("Multiple Copy"));
    auto* content = new QWidget(this);
    m_pPicture = new QLabel(content);
    m_pPicture->setObjectName(QString::number(CMultiCopyDlg::IDC_PICTURE));

    auto* quantity = new QGroupBox(QStringLiteral("Quantity"), content);
    auto* quantityGrid = new QGridLayout(quantity);
    // AddRow needs somewhere to return the unit label. These two always read "units" and are not
    // kept, while the spacing units are.
    QLabel* units = nullptr;
    m_pEdit[0] = AddRow(quantityGrid, 0, "&Horizontal", CMultiCopyDlg::IDC_HORZ_COUNT, units, "units");
    m_pEdit[1] = AddRow(quantityGrid, 1, "&Vertical", CMultiCopyDlg::IDC_VERT_COUNT, units, "units");

    auto* spacing = new QGroupBox(QStringLiteral("Spacing"), content);
    auto* spacingGrid = new QGridLayout(spacing);
    m_pEdit[2] = AddRow(spacingGrid, 0, "H&orizontal", CMultiCopyDlg::IDC_HORZ_SPACE, m_pUnit[0], "mm");
    m_pEdit[3] = AddRow(spacingGrid, 1, "V&ertical", CMultiCopyDlg::IDC_VERT_SPACE, m_pUnit[1], "mm");
    m_pUnit[0]->setObjectName(QString::number(CMultiCopyDlg::IDC_HORZ_UNIT));
    m_pUnit[1]->setObjectName(QString::number(CMultiCopyDlg::IDC_VERT_UNIT));

    auto* groups = new QVBoxLayout;
    groups->addWidget(quantity);
    groups->addWidget(spacing);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_pPicture, 0, Qt::AlignTop);
    row->addLayout(groups);

    LayOutWithButtons(this, content, m_pOK, m_pCancel);

    InitUnitLabels();
    SetStaticBitmap(m_pPicture, model.GetBitmapId());
    // Needs the finished edits: the exchange finds them by name among the dialog's children.
    UpdateData(false);
    FocusControl(CMultiCopyDlg::IDC_HORZ_COUNT);
}

QWidget* CMultiCopyDialog::Control(int id) const
{
    switch (id) {
    case IDOK:
        return m_pOK;
    case IDCANCEL:
        return m_pCancel;
    case CMultiCopyDlg::IDC_HORZ_UNIT:
        return m_pUnit[0];
    case CMultiCopyDlg::IDC_VERT_UNIT:
        return m_pUnit[1];
    case CMultiCopyDlg::IDC_PICTURE:
        return m_pPicture;
    default:
        // The four edit ids run without gaps in the order of the array, so 1069 gives index 2, the
        // horizontal spacing. Renumbering them or reordering the array breaks this.
        if (id >= CMultiCopyDlg::IDC_HORZ_COUNT && id <= CMultiCopyDlg::IDC_VERT_SPACE)
            return m_pEdit[id - CMultiCopyDlg::IDC_HORZ_COUNT];
        return nullptr;
    }
}

void CMultiCopyDialog::accept()
{
    // A refused entry has already shown its message and taken the focus, so the window simply
    // stays open.
    if (!UpdateData(true)) return;
    // 0 means accepted; another value is the id of the control that gets the focus.
    const int marked = m_model.OnOK();
    if (marked == 0) {
        QDialog::accept();
        return;
    }
    // Corrected gaps are shown first; the next OK takes them.
    UpdateData(false);
    FocusControl(marked);
}

CMultiCopyRunner::CMultiCopyRunner() : m_pPrevious(SetMultiCopyDlgRunner(this)) {}

CMultiCopyRunner::~CMultiCopyRunner() { SetMultiCopyDlgRunner(m_pPrevious); }

int CMultiCopyRunner::Run(CMultiCopyDlg& dialog)
{
    // The window edits the caller's object directly. After a corrected OK followed by Cancel that
    // object keeps the exchanged values, so only IDOK marks them as confirmed.
    CMultiCopyDialog window(dialog, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
