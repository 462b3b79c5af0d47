// The print dialog, the print-setup dialog and the cutter driver's settings dialog, over the program's printer selections.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "output/PrinterFunctions.h"
#include "platform/DevMode.h"
#include "platform/PrintSystem.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The queues of the print system with their state, for the printer choice
// of the dialogs below. The record's blocks follow the chosen queue: a new
// queue gets its driver's defaults, the same queue keeps its device mode.
class CPrinterChoice : public QObject {
public:
    CPrinterChoice(PRINTDLG& pd, QWidget* parent);

    QComboBox* Combo() const { return m_pCombo; }
    QLabel* StatusLabel() const { return m_pStatus; }
    // The blocks of the chosen queue (null when none could be made).
    const HGLOBAL& DevNames() const { return m_hDevNames; }
    HGLOBAL& DevMode() { return m_hDevMode; }
    void Choose(const QString& name);

private:
    // The driver and port of the queue under the choice.
    void ShowStatus(const QString& name);

    QComboBox* m_pCombo;
    QLabel* m_pStatus;
    HGLOBAL m_hDevNames;
    HGLOBAL m_hDevMode;
};

// "Print": the queue, its driver's settings and the page range.
class CPrintDialogWindow : public QDialog {
public:
    CPrintDialogWindow(PRINTDLG& pd, const std::string& title, QWidget* parent = nullptr);

    CPrinterChoice& Printer() { return *m_pPrinter; }
    QRadioButton* AllPages() const { return m_pAll; }
    QRadioButton* PageRange() const { return m_pRange; }
    QRadioButton* Selection() const { return m_pSelection; }
    QSpinBox* FromPage() const { return m_pFrom; }
    QSpinBox* ToPage() const { return m_pTo; }

    void accept() override;

private:
    PRINTDLG& m_pd;
    CPrinterChoice* m_pPrinter;
    QRadioButton* m_pAll;
    QRadioButton* m_pRange;
    QRadioButton* m_pSelection;
    QSpinBox* m_pFrom;
    QSpinBox* m_pTo;
};

// "Print Setup": the queue, the paper and the orientation.
class CPrintSetupWindow : public QDialog {
public:
    explicit CPrintSetupWindow(PRINTDLG& pd, QWidget* parent = nullptr);

    CPrinterChoice& Printer() { return *m_pPrinter; }
    QComboBox* Paper() const { return m_pPaper; }
    QRadioButton* Portrait() const { return m_pPortrait; }
    QRadioButton* Landscape() const { return m_pLandscape; }

    void accept() override;

private:
    void ShowDevMode();

    PRINTDLG& m_pd;
    CPrinterChoice* m_pPrinter;
    QComboBox* m_pPaper;
    QRadioButton* m_pPortrait;
    QRadioButton* m_pLandscape;
};

// The cutter driver's own settings: the roll (the queue's medium or a
// roll of the user's size within the model's limits) and the orientation.
class CDriverPropertiesWindow : public QDialog {
public:
    CDriverPropertiesWindow(const tagPrinterInfo2& printer, HGLOBAL& devMode, QWidget* parent = nullptr);

    QRadioButton* QueueMedium() const { return m_pQueue; }
    QComboBox* QueueMedia() const { return m_pMedia; }
    QRadioButton* CustomRoll() const { return m_pCustom; }
    QLineEdit* RollWidth() const { return m_pWidth; }
    QLineEdit* RollLength() const { return m_pLength; }
    QRadioButton* Portrait() const { return m_pPortrait; }
    QRadioButton* Landscape() const { return m_pLandscape; }

    void accept() override;

private:
    HGLOBAL& m_devMode;
    int m_nMaxWidth;   // tenths of a millimetre
    int m_nMaxLength;
    QRadioButton* m_pQueue;
    QComboBox* m_pMedia;
    QRadioButton* m_pCustom;
    QLineEdit* m_pWidth;
    QLineEdit* m_pLength;
    QRadioButton* m_pPortrait;
    QRadioButton* m_pLandscape;
};

// Shows CDriverPropertiesWindow for the driver's document properties while it lives.
class CQtDocumentPropertiesRunner : public CDocumentPropertiesRunner {
public:
    CQtDocumentPropertiesRunner();
    ~CQtDocumentPropertiesRunner() override;
    CQtDocumentPropertiesRunner(const CQtDocumentPropertiesRunner&) = delete;
    CQtDocumentPropertiesRunner& operator=(const CQtDocumentPropertiesRunner&) = delete;

    int Run(const tagPrinterInfo2& printer, HGLOBAL& devMode) override;

private:
    CDocumentPropertiesRunner* m_pPrevious;
};
