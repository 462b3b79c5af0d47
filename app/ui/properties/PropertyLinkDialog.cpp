/*
 * Shows the file path of a single selected picture and lets the user browse for another file.
 * UpdateFromSelection takes the path from the controller and enables the controls, while
 * DoDataExchange moves it between m_strPath and the edit. OnBrowse is the one place that hands a
 * new path to the controller, so text typed into the edit serves just as the starting point of the
 * file dialog.
 */
#include "app/ui/properties/PropertyLinkDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/properties/PropertyController.h"
#include "app/shell/ShellStrings.h"
#include "app/ui/controls/FileFilter.h"
#include "drawing/DrawObject.h"
#include "platform/StringTable.h"

CPropertyLinkDialog::CPropertyLinkDialog(bool inch, QWidget* parent) : CPropertyPaneDialog(inch, parent)
{
    auto* layout = new QGridLayout(this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(kEditPath));
    auto* label = new QLabel(tr("&Referenced Image"), this);
    label->setObjectName(QString::number(kLabelPath));
    label->setBuddy(edit);
    auto* browse = new QPushButton(tr("&Browse..."), this);
    browse->setObjectName(QString::number(kButtonBrowse));
    browse->setAutoDefault(false);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(edit, 1, 0);
    layout->addWidget(browse, 1, 1);
    layout->setRowStretch(2, 1);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    InitDialog();
    UpdateData(FALSE);
}

QStringList CPropertyLinkDialog::GetFileFilters()
{
    RegisterShellStrings();
    // No bar is added between the picture filter and the all-files caption, so that separator has
    // to come from the strings themselves.
    return ToQtNameFilters(LoadString(IDS_PICTURE_FILTER) + LoadString(AFX_IDS_ALLFILTER) + "|" +
                           LoadString(IDS_ALL_FILES_PATTERN) + "||");
}

void CPropertyLinkDialog::UpdateFromSelection()
{
    if (m_pController == nullptr) return;
    m_strPath = m_pController->GetPicturePath();
    const CDrawObject* current = m_pController->GetCurrentObject();
    // With several objects selected, or one that is no picture, the path is still exchanged but
    // the controls are disabled.
    const bool enable = m_pController->GetSelectionCount() == 1 && current != nullptr && current->IsPicture();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(enable);
    UpdateData(FALSE);
}

void CPropertyLinkDialog::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate)
        m_strPath = GetControlText(kEditPath);
    else
        SetControlText(kEditPath, m_strPath);
}

void CPropertyLinkDialog::OnBrowse()
{
    if (m_pController == nullptr || !UpdateData(TRUE)) return;
    const std::string shown = m_strPath;
    QFileDialog dialog(window(), tr("Referenced Image"));
    dialog.setObjectName(QStringLiteral("BrowsePictureDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(GetFileFilters());
    if (!shown.empty()) {
        // m_strPath holds file name bytes; decodeName and encodeName convert them from and to Qt's
        // strings. The dialog opens in the shown file's folder with its name preselected.
        const QFileInfo start(QFile::decodeName(QByteArray::fromStdString(shown)));
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    // After a cancel m_strPath keeps the text read from the edit, and the controller is not
    // called.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    m_strPath = QFile::encodeName(QFileInfo(dialog.selectedFiles().front()).absoluteFilePath()).toStdString();
    // Byte-wise against the text the edit held: the same file again is no change.
    if (m_strPath == shown) return;
    m_pController->SetPicturePath(m_strPath);
    UpdateData(FALSE);
}

CPropertyPaneDialog* CPropertyLinkPane::CreateDialogObject() { return new CPropertyLinkDialog(m_bInch, this); }
