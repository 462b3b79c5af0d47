/*
 * Asks how to handle a font during import: replace it with another one or convert its text to
 * shapes. The form keeps no answer of its own; the method is written to the CReplaceFontDlg it was
 * given, and the chosen face is handed over when OK or Apply All is pressed. FillControls and
 * ReadControls move the state between that object and the controls. The runner shows the form and
 * reduces the outcome to IDOK or IDCANCEL.
 */
#include "app/ui/dialogs/ReplaceFontDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/ui/controls/PolyFontComboCtrl.h"
#include "drawing/PolylineFont.h"
#include "platform/Prompter.h"

namespace {

// The fill flags of the dialog's font list: the TrueType families and the
// program's own kinds (which this list does not offer).
constexpr int kReplaceFontFill = 0x1007;

}  // namespace

// The question object is held by reference and has to outlive the form. Its message text is read
// only once, here.
CQtReplaceFontDlg::CQtReplaceFontDlg(CReplaceFontDlg& question, QWidget* parent) : QDialog(parent), m_data(question)
{
    setWindowTitle(QStringLiteral("Font Replacement"));

    auto* icon = new QLabel(this);
    // Object names are control ids written as decimal text, with "1" and "2" matching IDOK and
    // IDCANCEL, so a control can be looked up by its id.
    icon->setObjectName(QStringLiteral("1062"));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize, iconSize));
    m_message = new QLabel(QString::fromStdString(m_data.GetMessageText()), this);
    m_message->setObjectName(QStringLiteral("1064"));

    auto* group = new QGroupBox(QStringLiteral("Select Processing Method"), this);
    // Both radio buttons have the group box as parent, which makes Qt treat them as exclusive
    // without a button group.
    m_replace = new QRadioButton(QStringLiteral("&Replace with Different Font"), group);
    m_replace->setObjectName(QStringLiteral("1065"));
    m_fontList = new CPolyFontComboCtrl(group);
    m_fontList->setObjectName(QStringLiteral("1015"));
    m_shapes = new QRadioButton(QStringLiteral("&Convert to Shapes"), group);
    m_shapes->setObjectName(QStringLiteral("1066"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_replace);
    auto* listRow = new QHBoxLayout;
    listRow->addSpacing(20);
    listRow->addWidget(m_fontList, 1);
    groupLayout->addLayout(listRow);
    groupLayout->addWidget(m_shapes);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    m_applyAll = new QPushButton(QStringLiteral("&Apply All"), this);
    m_applyAll->setObjectName(QStringLiteral("1063"));
    m_stop = new QPushButton(QStringLiteral("&Stop Import"), this);
    m_stop->setObjectName(QStringLiteral("2"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_applyAll);
    buttons->addWidget(m_stop);
    buttons->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(m_message, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(group);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // The list has to be filled before a face can be selected in it. FillControls comes last and
    // sets the radio buttons and the list's enabled state from the data.
    m_fontList->FillFonts(kReplaceFontFill);
    m_fontList->CreateTypeImages();
    m_fontList->SelectFont(m_data.m_strReplaceFont.c_str(), kFontTrueType);
    FillControls();

    // A click on either method reads the controls and fills them again, so
    // the list follows the choice at once.
    for (QRadioButton* button : {m_replace, m_shapes}) {
        // clicked is not emitted by setChecked, so the FillControls call in this handler does not
        // trigger it again.
        connect(button, &QRadioButton::clicked, this, [this] {
            ReadControls();
            FillControls();
        });
    }
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(m_applyAll, &QPushButton::clicked, this, [this] { OnApplyAll(); });
    // Escape and the window's close button also end in reject, so they count as stopping the
    // import.
    connect(m_stop, &QPushButton::clicked, this, &QDialog::reject);
}

void CQtReplaceFontDlg::FillControls()
{
    // Any method other than kReplace shows as conversion to shapes, so one of the two buttons is
    // checked in every case.
    m_replace->setChecked(m_data.m_nMethod == CReplaceFontDlg::kReplace);
    m_shapes->setChecked(m_data.m_nMethod != CReplaceFontDlg::kReplace);
    m_fontList->setEnabled(m_data.IsFontListEnabled() != FALSE);
}

void CQtReplaceFontDlg::ReadControls()
{
    // Only the shapes button is asked; if it is not checked, the method is replacement.
    m_data.m_nMethod = m_shapes->isChecked() ? CReplaceFontDlg::kConvertToShapes : CReplaceFontDlg::kReplace;
}

bool CQtReplaceFontDlg::SelectedFace(std::string& face) const
{
    const int index = m_fontList->List().GetCurSel();
    // Without a selection face stays untouched, and the callers pass null instead of an empty
    // name.
    if (index < 0) return false;
    UINT flags = 0;
    m_fontList->List().GetFontAt(index, face, &flags);
    return true;
}

void CQtReplaceFontDlg::OnOk()
{
    // The method must be in the data before OnOK runs. The face is passed on whichever method is
    // chosen, and the pointer refers to a local string, so it is valid only during the call.
    ReadControls();
    std::string face;
    m_data.OnOK(SelectedFace(face) ? &face : nullptr);
    accept();
}

void CQtReplaceFontDlg::OnApplyAll()
{
    ReadControls();
    std::string face;
    // Closes with the same result as OK; that the answer is meant for all shows only in which
    // method of the data object is called.
    m_data.OnApplyAll(SelectedFace(face) ? &face : nullptr);
    accept();
}

int CQtReplaceFontRunner::Run(CReplaceFontDlg& dlg)
{
    // Owned by the main window when there is one.
    QWidget* owner = QApplication::activeWindow();
    CQtReplaceFontDlg form(dlg, owner);
    // IDOK covers both OK and Apply All.
    return form.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
