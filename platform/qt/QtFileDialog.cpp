/*
 * Carries a file dialog request into a QFileDialog and the user's choice back into the same
 * CFileDialog. Run builds the Qt dialog, lets Configure fill it, shows it and, on acceptance
 * alone, has TakeAnswer write the path and filter index back. Both directions use the list from
 * QtFilters, so a filter's position there is what links Qt's text to the one-based index.
 */
#include "platform/qt/QtFileDialog.h"

#include <QFile>
#include <QFileDialog>

#include "platform/Prompter.h"

QStringList CQtFileDialogRunner::QtFilters(const CFileDialog& dialog)
{
    QStringList filters;
    for (const tagFileFilter& filter : dialog.GetFilters()) {
        QString name = QString::fromStdString(filter.name).trimmed();
        // The name may show its patterns already ("Picture file (*.bmp;...)");
        // Qt reads the patterns from the brackets, separated by spaces.
        const qsizetype bracket = name.lastIndexOf(QLatin1Char('('));
        // A bracket at position 0 is left alone, as cutting there would leave an empty name.
        // "Picture file (*.bmp)" becomes "Picture file".
        if (bracket > 0 && name.endsWith(QLatin1Char(')')))
            name = name.left(bracket).trimmed();
        QStringList patterns;
        for (const std::string& pattern : filter.patterns)
            patterns << (pattern == "*.*" ? QStringLiteral("*") : QString::fromStdString(pattern));
        filters << QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

void CQtFileDialogRunner::Configure(QFileDialog& qt, const CFileDialog& dialog)
{
    qt.setObjectName(dialog.m_bOpenFileDialog ? QStringLiteral("OpenFileDialog") : QStringLiteral("SaveFileDialog"));
    qt.setAcceptMode(dialog.m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A save dialog takes any name, since its file may not exist yet.
    qt.setFileMode(dialog.m_bOpenFileDialog && (dialog.m_nFlags & OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile
                                                                                           : QFileDialog::AnyFile);
    if (!dialog.m_strTitle.empty()) qt.setWindowTitle(QString::fromStdString(dialog.m_strTitle));
    qt.setOption(QFileDialog::DontConfirmOverwrite, (dialog.m_nFlags & OFN_OVERWRITEPROMPT) == 0);
    const QStringList filters = QtFilters(dialog);
    qt.setNameFilters(filters);
    // The index counts from 1; 0 or one past the end falls back to the first filter.
    const int index = dialog.m_nFilterIndex >= 1 && dialog.m_nFilterIndex <= filters.size() ? dialog.m_nFilterIndex : 1;
    if (!filters.isEmpty()) qt.selectNameFilter(filters.at(index - 1));
    if (!dialog.m_strPathName.empty()) qt.selectFile(QFile::decodeName(dialog.m_strPathName.c_str()));
}

void CQtFileDialogRunner::TakeAnswer(const QFileDialog& qt, CFileDialog& dialog)
{
    const QStringList files = qt.selectedFiles();
    dialog.m_strPathName = files.isEmpty() ? std::string() : QFile::encodeName(files.front()).toStdString();
    // Matches by text, so two filters with identical text both give the first one's index; an
    // unknown text gives 1.
    const qsizetype index = QtFilters(dialog).indexOf(qt.selectedNameFilter());
    dialog.m_nFilterIndex = index >= 0 ? static_cast<int>(index) + 1 : 1;
}

int CQtFileDialogRunner::Run(CFileDialog& dialog)
{
    QFileDialog qt(m_parent);
    Configure(qt, dialog);
    const int result = m_exec ? m_exec(qt) : qt.exec();
    if (result != QDialog::Accepted) return IDCANCEL;
    TakeAnswer(qt, dialog);
    return dialog.m_strPathName.empty() ? IDCANCEL : IDOK;
}
