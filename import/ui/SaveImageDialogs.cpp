/*
 * Builds two modal Qt forms over question objects that belong to the caller, and turns the way a
 * form ends into IDOK or IDCANCEL. The runner makes the form on the stack, the form fills its
 * controls from the question, and the OK handler writes the answer back through the reference
 * before closing. Cancel itself writes nothing. The question must therefore outlive the form that
 * refers to it.
 */
#include "import/ui/SaveImageDialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/Prompter.h"

namespace {

QLabel* WarningIcon(QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    return icon;
}

// The "OK" (default) and "Cancel" row at the foot of a question; Cancel
// rejects, OK is the caller's.
QPushButton* AddOkCancel(QDialog* dialog, QVBoxLayout* layout)
{
    // Created without a parent; addLayout below hands it over to the dialog's layout, which then
    // owns it.
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

}  // namespace

CQtSaveJpegDlg::CQtSaveJpegDlg(CSaveJpegDlg& question, QWidget* parent) : QDialog(parent), m_data(question)
{
    setWindowTitle(QStringLiteral("Save As JPEG File"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Image Quality (1-100)"), this));
    m_quality = new QSpinBox(this);
    m_quality->setAlignment(Qt::AlignRight);
    m_quality->setGroupSeparatorShown(false);
    // The arrows stay inside the range; typed text is checked on OK.
    m_quality->setRange(CSaveJpegDlg::kMinQuality, CSaveJpegDlg::kMaxQuality);
    // Set after the range, because a spin box clamps its value to the range in force: with Qt's
    // default of 0 to 99, a stored quality of 100 would turn into 99.
    m_quality->setValue(m_data.m_nQuality);
    row->addWidget(m_quality);
    layout->addLayout(row);
    m_ok = AddOkCancel(this, layout);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (TryAccept()) accept();
    });
}

bool CQtSaveJpegDlg::TryAccept()
{
    std::string message;
    // Passes the raw text rather than value(), since the spin box may correct its value and hide
    // what was typed.
    if (m_data.ExchangeQuality(m_quality->text().toStdString(), message)) return true;
    // Said like every other range check of the program, so the prompter
    // that tests script answers it too.
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    // The form stays open after a refusal; with the whole text selected, the next key typed
    // replaces the refused number.
    m_quality->setFocus();
    m_quality->selectAll();
    return false;
}

CQtSavePictureDlg::CQtSavePictureDlg(CSavePictureDlg& question, QWidget* parent) : QDialog(parent), m_data(question)
{
    setWindowTitle(QStringLiteral("Save Image in File"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(WarningIcon(this), 0, Qt::AlignTop);
    top->addWidget(new QLabel(QStringLiteral("An unsaved image has been pasted into the file.\nSave this image in the file?"), this), 1);
    layout->addLayout(top);
    m_save = new QRadioButton(QStringLiteral("&Save"), this);
    m_dontSave = new QRadioButton(QStringLiteral("&Don't Save"), this);
    // Any stored choice other than kSave opens the form with "Don't Save" checked, so one button
    // is checked in every case.
    m_save->setChecked(m_data.m_nChoice == CSavePictureDlg::kSave);
    m_dontSave->setChecked(m_data.m_nChoice != CSavePictureDlg::kSave);
    layout->addWidget(m_save);
    layout->addWidget(m_dontSave);
    auto* note = new QLabel(
        QStringLiteral("To use the image as part of the data, such as for printing, choose \"Save.\"\nTo use the image "
                       "temporarily, such as in a draft sketch for cutting lines, choose \"Don't Save.\"\nIf you choose "
                       "\"Don't Save,\" none of the data associated with the image is saved."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    m_ok = AddOkCancel(this, layout);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Stored before EndCodeForOk, which takes no argument and can learn the new choice only
        // from the question. "Don't Save" ends as a rejection like Cancel, but unlike Cancel it
        // has updated m_nChoice.
        m_data.m_nChoice = m_save->isChecked() ? CSavePictureDlg::kSave : CSavePictureDlg::kDontSave;
        done(m_data.EndCodeForOk() == IDOK ? QDialog::Accepted : QDialog::Rejected);
    });
}

QWidget* CQtSaveImageDlgRunner::Owner() const
{
    // Without a window of its own the question sits over the active one.
    return m_parent != nullptr ? m_parent : QApplication::activeWindow();
}

int CQtSaveImageDlgRunner::RunJpeg(CSaveJpegDlg& dlg)
{
    // exec() blocks until the form closes, so the form can live on the stack; the answer remains
    // in dlg.
    CQtSaveJpegDlg form(dlg, Owner());
    return form.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int CQtSaveImageDlgRunner::RunPicture(CSavePictureDlg& dlg)
{
    CQtSavePictureDlg form(dlg, Owner());
    return form.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
