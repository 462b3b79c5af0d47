// The file dialogs of the program on Qt's file dialog.
#pragma once

#include <functional>

#include <QStringList>

#include "platform/FileDialog.h"

class QFileDialog;
class QWidget;

// Shows a CFileDialog as a QFileDialog: the same filters in the same order
// (each as "Name (pattern pattern)", "*.*" as "*"), the title, the filter
// shown first, and for an open dialog only existing files.
class CQtFileDialogRunner : public IFileDialogRunner {
public:
    explicit CQtFileDialogRunner(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    int Run(CFileDialog& dialog) override;

    // The Qt filter texts of a dialog's filters.
    static QStringList QtFilters(const CFileDialog& dialog);
    // Sets up a QFileDialog for the dialog's request.
    static void Configure(QFileDialog& qt, const CFileDialog& dialog);
    // Reads the answer of an accepted QFileDialog into the dialog.
    static void TakeAnswer(const QFileDialog& qt, CFileDialog& dialog);

    // Runs the prepared dialog; tests drive it in its place. QDialog::Accepted on OK.
    std::function<int(QFileDialog& qt)> m_exec;

private:
    QWidget* m_parent;
};
