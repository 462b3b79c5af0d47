/*
 * Lets the user choose a printer, a page range, paper and orientation, and returns the result in a
 * PRINTDLG or a device mode. The print and setup windows share CPrinterChoice, which holds the
 * current handles while the window is open; accept() then writes them to the PRINTDLG. Paper
 * choices carry their size in tenths of a millimetre with the queue's keyword beside it. The
 * driver settings window edits one device mode and is opened by CQtDocumentPropertiesRunner, which
 * stays registered for as long as it lives.
 */
#include "app/ui/dialogs/PrinterDialogs.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/shell/LengthField.h"
#include "output/CutterModels.h"
#include "platform/Prompter.h"

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The papers the print setup offers, in tenths of a millimetre.
struct tagPaper {
    const char* name;
    int width;
    int length;
};
const tagPaper kPapers[] = {
    {"A4 (210 x 297 mm)", 2100, 2970},     {"A3 (297 x 420 mm)", 2970, 4200}, {"A5 (148 x 210 mm)", 1480, 2100},
    {"Letter (8.5 x 11 in)", 2159, 2794},  {"Legal (8.5 x 14 in)", 2159, 3556}, {"B5 (182 x 257 mm)", 1820, 2570},
};

// The longest side a device mode can carry: its paper fields are 16-bit
// tenths of a millimetre.
constexpr int kMaxDevModePaper = 32767;

// A paper of the user's size, in tenths of a millimetre, named by the
// queue's keyword for it (empty for a size of the user's own).
void SetUserPaper(DEVMODEA& fields, int width, int length, const QString& keyword = QString())
{
    fields.dmPaperSize = DMPAPER_USER;
    // The cast keeps 16 bits only, so callers must hold both sides to kMaxDevModePaper; 32768
    // would come out negative.
    fields.dmPaperWidth = static_cast<std::int16_t>(width);
    fields.dmPaperLength = static_cast<std::int16_t>(length);
    fields.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    // The keyword is passed on even when empty, because FindPaperEntry looks at the form name
    // before the size: a name left from an earlier medium would select that medium.
    SetDevModeFormName(fields, keyword.toStdString());
}

// Where a paper choice keeps the medium's keyword beside its size.
constexpr int kKeywordRole = Qt::UserRole + 1;

// The entry of a paper list that a device mode names: by the medium's
// keyword, else by its size; -1 for none.
int FindPaperEntry(const QComboBox* papers, const DEVMODEA& fields, int first)
{
    const QString form = Text(DevModeFormName(fields));
    // The keyword is tried first because several media may share one size. A keyword that the list
    // lacks falls through to the search by size.
    if (!form.isEmpty()) {
        for (int i = first; i < papers->count(); ++i)
            if (papers->itemData(i, kKeywordRole).toString() == form) return i;
    }
    if ((fields.dmFields & DM_PAPERWIDTH) == 0 || (fields.dmFields & DM_PAPERLENGTH) == 0) return -1;
    // The first entry of exactly this size wins. Sides are not swapped for the comparison, so 2100
    // x 2970 does not match 2970 x 2100.
    for (int i = first; i < papers->count(); ++i)
        if (papers->itemData(i).toSize() == QSize(fields.dmPaperWidth, fields.dmPaperLength)) return i;
    return -1;
}

QDialogButtonBox* OkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // accept() is virtual, so OK runs the window's own version, which can return early and keep
    // the window open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

// ---------------------------------------------------------------- printer choice

CPrinterChoice::CPrinterChoice(PRINTDLG& pd, QWidget* parent)
    : QObject(parent), m_hDevNames(pd.hDevNames), m_hDevMode(pd.hDevMode)
{
    m_pCombo = new QComboBox(parent);
    m_pStatus = new QLabel(parent);
    std::vector<std::string> names;
    EnumLocalPrinters(&names);
    for (const std::string& name : names) m_pCombo->addItem(Text(name));
    const QString current = Text(DevNamesDevice(pd.hDevNames));
    // A printer that is not in the local list gives index -1: the combo box shows no choice,
    // though the handles still name that printer.
    m_pCombo->setCurrentIndex(m_pCombo->findText(current));
    // The activated signal comes from the user's own pick and not from setCurrentIndex, so Choose
    // can set the index without being called again.
    connect(m_pCombo, &QComboBox::activated, this, [this](int) { Choose(m_pCombo->currentText()); });
    ShowStatus(current);
}

void CPrinterChoice::ShowStatus(const QString& name)
{
    tagPrinterInfo2 info;
    // If the printer cannot be looked up, the label keeps the text it had.
    if (GetPrintSystem().GetPrinter(name.toStdString(), info))
        m_pStatus->setText(Text(info.driverName + (info.portName.empty() ? "" : "  " + info.portName)));
}

void CPrinterChoice::Choose(const QString& name)
{
    // Picking the current printer again keeps its device mode, along with changes made under
    // Properties.
    if (name.toStdString() == DevNamesDevice(m_hDevNames)) return;
    HGLOBAL names, mode;
    // Both handles are replaced together, and only on success, so the device mode is not paired
    // with another printer's names.
    if (!MakeDevModeAndNames(name.toStdString(), &names, &mode)) return;
    m_hDevNames = names;
    m_hDevMode = mode;
    m_pCombo->setCurrentIndex(m_pCombo->findText(name));
    ShowStatus(name);
}

// ---------------------------------------------------------------- print dialog

CPrintDialogWindow::CPrintDialogWindow(PRINTDLG& pd, const std::string& title, QWidget* parent)
    : QDialog(parent), m_pd(pd)
{
    setWindowTitle(Text(title));
    m_pPrinter = new CPrinterChoice(pd, this);
    auto* properties = new QPushButton(QStringLiteral("&Properties..."), this);
    connect(properties, &QPushButton::clicked, this, [this] {
        const std::string name = DevNamesDevice(m_pPrinter->DevNames());
        HGLOBAL changed = RunDocumentProperties(name, m_pPrinter->DevMode());
        // A null handle brings no new settings, and the present device mode stays.
        if (changed) m_pPrinter->DevMode() = changed;
    });
    m_pAll = new QRadioButton(QStringLiteral("&All"), this);
    m_pRange = new QRadioButton(QStringLiteral("Pa&ges"), this);
    m_pSelection = new QRadioButton(QStringLiteral("&Selection"), this);
    auto* range = new QButtonGroup(this);
    range->addButton(m_pAll);
    range->addButton(m_pRange);
    range->addButton(m_pSelection);
    // An nMaxPage of 0xFFFF becomes 9999 in the boxes. The outer max keeps the range from turning
    // over when nMaxPage is below nMinPage.
    const int minimum = pd.nMinPage, maximum = std::max<int>(pd.nMinPage, pd.nMaxPage == 0xFFFF ? 9999 : pd.nMaxPage);
    m_pFrom = new QSpinBox(this);
    m_pTo = new QSpinBox(this);
    for (QSpinBox* box : {m_pFrom, m_pTo}) box->setRange(minimum, maximum);
    // A page of 0xFFFF falls back to the end of the range; a value outside the range is clamped by
    // the spin box, so the range must be set first.
    m_pFrom->setValue(pd.nFromPage == 0xFFFF ? minimum : pd.nFromPage);
    m_pTo->setValue(pd.nToPage == 0xFFFF ? maximum : pd.nToPage);
    m_pSelection->setEnabled((pd.Flags & PD_NOSELECTION) == 0);
    // With a single page there is no range to choose, so the button is disabled even if the flags
    // would allow it.
    m_pRange->setEnabled((pd.Flags & PD_NOPAGENUMS) == 0 && maximum > minimum);
    // The order matters when both flags are set: in the exclusive group the last button checked
    // wins, so Selection comes before Pages, just as accept() tests them.
    m_pAll->setChecked((pd.Flags & (PD_SELECTION | PD_PAGENUMS)) == 0);
    m_pRange->setChecked((pd.Flags & PD_PAGENUMS) != 0);
    m_pSelection->setChecked((pd.Flags & PD_SELECTION) != 0);

    auto* form = new QGridLayout;
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    // The label's key moves to the printer list and shows no "&".
    nameLabel->setBuddy(m_pPrinter->Combo());
    form->addWidget(nameLabel, 0, 0);
    form->addWidget(m_pPrinter->Combo(), 0, 1, 1, 3);
    form->addWidget(properties, 0, 4);
    form->addWidget(m_pPrinter->StatusLabel(), 1, 1, 1, 4);
    form->addWidget(m_pAll, 2, 0);
    form->addWidget(m_pRange, 3, 0);
    form->addWidget(new QLabel(QStringLiteral("from:"), this), 3, 1);
    form->addWidget(m_pFrom, 3, 2);
    form->addWidget(new QLabel(QStringLiteral("to:"), this), 3, 3);
    form->addWidget(m_pTo, 3, 4);
    form->addWidget(m_pSelection, 4, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
}

void CPrintDialogWindow::accept()
{
    // Without a printer OK does nothing, and the window stays open.
    if (!m_pPrinter->DevNames()) return;
    m_pd.hDevNames = m_pPrinter->DevNames();
    m_pd.hDevMode = m_pPrinter->DevMode();
    // Both flags are cleared first, so at most one is set afterwards, and neither of them means
    // all pages.
    m_pd.Flags &= ~static_cast<DWORD>(PD_SELECTION | PD_PAGENUMS);
    if (m_pSelection->isChecked()) {
        m_pd.Flags |= PD_SELECTION;
    } else if (m_pRange->isChecked()) {
        m_pd.Flags |= PD_PAGENUMS;
        // Pages entered in reverse are put in order: from 7 to 3 becomes 3 .. 7.
        m_pd.nFromPage = static_cast<WORD>(std::min(m_pFrom->value(), m_pTo->value()));
        m_pd.nToPage = static_cast<WORD>(std::max(m_pFrom->value(), m_pTo->value()));
    }
    // For All and Selection the page fields cover the whole job. They take the original limits and
    // not those of the boxes, so nToPage can be 0xFFFF where the box showed 9999.
    if (!m_pRange->isChecked()) {
        m_pd.nFromPage = m_pd.nMinPage;
        m_pd.nToPage = m_pd.nMaxPage;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- print setup

CPrintSetupWindow::CPrintSetupWindow(PRINTDLG& pd, QWidget* parent) : QDialog(parent), m_pd(pd)
{
    setWindowTitle(QStringLiteral("Print Setup"));
    m_pPrinter = new CPrinterChoice(pd, this);
    m_pPaper = new QComboBox(this);
    m_pPortrait = new QRadioButton(QStringLiteral("P&ortrait"), this);
    m_pLandscape = new QRadioButton(QStringLiteral("L&andscape"), this);
    auto* orientation = new QButtonGroup(this);
    orientation->addButton(m_pPortrait);
    orientation->addButton(m_pLandscape);
    // CPrinterChoice connected to this signal in its constructor, and Qt calls slots in the order
    // of connection. Choose has therefore switched the device mode before the paper list is
    // rebuilt from it; connecting in the other order would show the former printer's papers.
    connect(m_pPrinter->Combo(), &QComboBox::activated, this, [this](int) { ShowDevMode(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), m_pPrinter->Combo());
    form->addRow(QString(), m_pPrinter->StatusLabel());
    form->addRow(QStringLiteral("Si&ze:"), m_pPaper);
    auto* turn = new QHBoxLayout;
    turn->addWidget(m_pPortrait);
    turn->addWidget(m_pLandscape);
    form->addRow(QStringLiteral("Orientation:"), turn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
    ShowDevMode();
}

void CPrintSetupWindow::ShowDevMode()
{
    m_pPaper->clear();
    DEVMODEA fields{};
    const bool haveFields = ReadDevMode(m_pPrinter->DevMode(), fields);
    // The paper the device mode names, or the queue's own when it names none.
    m_pPaper->addItem(QStringLiteral("Printer default"), QVariant());
    std::vector<tagPrinterPaper> papers;
    GetPrintSystem().GetMediaList(DevNamesDevice(m_pPrinter->DevNames()), papers);
    // A queue that names no more than its default medium gets the usual papers.
    if (papers.size() < 2) {
        papers.clear();
        for (const tagPaper& paper : kPapers) {
            tagPrinterPaper usual;
            usual.name = paper.name;
            // The media list counts in hundredths of a millimetre, so the tenths of kPapers are
            // multiplied by 10: A4 becomes 21000 x 29700.
            usual.width = paper.width * 10;
            usual.length = paper.length * 10;
            papers.push_back(usual);
        }
    }
    for (const tagPrinterPaper& paper : papers) {
        // Back to tenths for the device mode. A paper with a side over 3276.7 mm does not fit its
        // 16-bit fields and is left out.
        const int width = paper.width / 10, length = paper.length / 10;
        if (width > kMaxDevModePaper || length > kMaxDevModePaper) continue;
        m_pPaper->addItem(QString::fromStdString(paper.name), QSize(width, length));
        m_pPaper->setItemData(m_pPaper->count() - 1, Text(paper.keyword), kKeywordRole);
    }
    // Entry 0 is the printer's default and has no size, so the search starts at 1. A result of -1
    // is raised to 0, which selects that default.
    int current = haveFields ? std::max(0, FindPaperEntry(m_pPaper, fields, 1)) : 0;
    // A size that the device mode names but the list lacks gets an entry of its own, so that OK
    // keeps it and does not fall back to the default. 1000 x 1500 tenths appears as "100 x 150
    // mm".
    if (current == 0 && haveFields && (fields.dmFields & DM_PAPERWIDTH) && (fields.dmFields & DM_PAPERLENGTH)) {
        m_pPaper->addItem(QStringLiteral("%1 x %2 mm")
                              .arg(fields.dmPaperWidth / 10.0)
                              .arg(fields.dmPaperLength / 10.0),
                          QSize(fields.dmPaperWidth, fields.dmPaperLength));
        current = m_pPaper->count() - 1;
    }
    m_pPaper->setCurrentIndex(current);
    const bool landscape = haveFields && fields.dmOrientation == DMORIENT_LANDSCAPE;
    m_pLandscape->setChecked(landscape);
    m_pPortrait->setChecked(!landscape);
}

void CPrintSetupWindow::accept()
{
    if (!m_pPrinter->DevNames()) return;
    HGLOBAL mode = m_pPrinter->DevMode();
    // The default entry was added without data, so an invalid variant here stands for it; the
    // papers hold a QSize.
    const QVariant paper = m_pPaper->currentData();
    if (!paper.isValid()) {
        // The queue's own paper: the driver's defaults.
        HGLOBAL names;
        HGLOBAL defaults;
        if (MakeDevModeAndNames(DevNamesDevice(m_pPrinter->DevNames()), &names, &defaults)) mode = defaults;
    } else {
        // The choice starts with the PRINTDLG's own handle, so the changes go into a copy and
        // other holders of the old handle keep their values.
        mode = GlobalCopy(mode->data(), mode->size());
    }
    DEVMODEA fields;
    // Nothing has been stored in the PRINTDLG yet, so an unreadable device mode leaves it
    // unchanged and the window open. The fields are read in full because paper and orientation
    // alone are replaced; the others go back as they were.
    if (!ReadDevMode(mode, fields)) return;
    if (paper.isValid()) {
        const QSize size = paper.toSize();
        SetUserPaper(fields, size.width(), size.height(), m_pPaper->currentData(kKeywordRole).toString());
    }
    fields.dmOrientation = m_pLandscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    fields.dmFields |= DM_ORIENTATION;
    WriteDevMode(mode, fields);
    m_pd.hDevNames = m_pPrinter->DevNames();
    m_pd.hDevMode = mode;
    QDialog::accept();
}

// ---------------------------------------------------------------- driver settings

CDriverPropertiesWindow::CDriverPropertiesWindow(const tagPrinterInfo2& printer, HGLOBAL& devMode, QWidget* parent)
    : QDialog(parent), m_devMode(devMode)
{
    setWindowTitle(Text(printer.printerName + " Properties"));
    int minWidth = 1000, minLength = 1000, maxWidth = 0, maxLength = 25000000;
    GetModelMediaLimits(printer.driverName, &minWidth, &minLength, &maxWidth, &maxLength);
    // The model limits count thousandths of a millimetre, and dividing by 100 gives tenths. The
    // starting maxLength of 25000000 makes 250000 and is cut to 32767, or 3276.7 mm. A maxWidth of
    // 0 or less sets no limit of its own, so the device mode's applies.
    m_nMaxWidth = maxWidth > 0 ? std::min(maxWidth / 100, kMaxDevModePaper) : kMaxDevModePaper;
    m_nMaxLength = std::min(maxLength / 100, kMaxDevModePaper);

    // Zeroed first, so that fields which ReadDevMode does not fill count as not named; the size
    // shown then comes from the media list.
    DEVMODEA fields{};
    ReadDevMode(devMode, fields);
    const bool named = (fields.dmFields & DM_PAPERWIDTH) && (fields.dmFields & DM_PAPERLENGTH);
    m_pQueue = new QRadioButton(QStringLiteral("&Medium of the queue:"), this);
    m_pMedia = new QComboBox(this);
    std::vector<tagPrinterPaper> papers;
    GetPrintSystem().GetMediaList(printer.printerName, papers);
    for (const tagPrinterPaper& paper : papers) {
        // Only what a device mode can carry is offered.
        if (paper.width / 10 > kMaxDevModePaper || paper.length / 10 > kMaxDevModePaper) continue;
        // The text shows millimetres and the data holds tenths: a width of 21000 hundredths reads
        // 210 and is kept as 2100.
        m_pMedia->addItem(QStringLiteral("%1 (%2 x %3 mm)")
                              .arg(Text(paper.name))
                              .arg(paper.width / 100.0)
                              .arg(paper.length / 100.0),
                          QSize(paper.width / 10, paper.length / 10));
        m_pMedia->setItemData(m_pMedia->count() - 1, Text(paper.keyword), kKeywordRole);
    }
    // This list has no default entry, so the search starts at 0.
    const int current = FindPaperEntry(m_pMedia, fields, 0);
    m_pCustom = new QRadioButton(QStringLiteral("&Roll of this size:"), this);
    auto* kind = new QButtonGroup(this);
    kind->addButton(m_pQueue);
    kind->addButton(m_pCustom);
    m_pWidth = new QLineEdit(this);
    m_pLength = new QLineEdit(this);
    // The roll is preselected when the queue offers no medium, or when the device mode names a
    // size that no entry matches. A device mode without a size starts at the first medium instead.
    const bool custom = m_pMedia->count() == 0 || (named && current < 0);
    m_pMedia->setCurrentIndex(std::max(0, current));
    m_pCustom->setChecked(custom);
    m_pQueue->setChecked(!custom);
    m_pQueue->setEnabled(m_pMedia->count() > 0);
    const QSize shown = m_pMedia->count() > 0 ? m_pMedia->currentData().toSize() : QSize();
    // The edits are filled even while a medium of the queue is chosen, so a switch to the roll
    // starts from the size now in force.
    const int width = named ? fields.dmPaperWidth : shown.width();
    const int length = named ? fields.dmPaperLength : shown.height();
    m_pWidth->setText(Text(FormatGeneral(width / 10.0)));
    m_pLength->setText(Text(FormatGeneral(length / 10.0)));
    m_pPortrait = new QRadioButton(QStringLiteral("&None"), this);
    m_pLandscape = new QRadioButton(QStringLiteral("&Clockwise 90\u00B0"), this);
    auto* turn = new QButtonGroup(this);
    turn->addButton(m_pPortrait);
    turn->addButton(m_pLandscape);
    m_pLandscape->setChecked(fields.dmOrientation == DMORIENT_LANDSCAPE);
    m_pPortrait->setChecked(fields.dmOrientation != DMORIENT_LANDSCAPE);
    auto enable = [this] {
        m_pMedia->setEnabled(m_pQueue->isChecked());
        m_pWidth->setEnabled(m_pCustom->isChecked());
        m_pLength->setEnabled(m_pCustom->isChecked());
    };
    // One connection is enough: the two radios exclude each other, so m_pCustom toggles whichever
    // of them is clicked. The direct call below sets the state for the opening, since the buttons
    // were checked before this connection existed.
    connect(m_pCustom, &QRadioButton::toggled, this, enable);
    enable();

    auto* form = new QGridLayout;
    form->addWidget(m_pQueue, 0, 0, 1, 2);
    form->addWidget(m_pMedia, 0, 2, 1, 2);
    form->addWidget(m_pCustom, 1, 0, 1, 4);
    form->addWidget(new QLabel(QStringLiteral("Width:"), this), 2, 0);
    form->addWidget(m_pWidth, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("mm"), this), 2, 2);
    form->addWidget(new QLabel(QStringLiteral("Length:"), this), 3, 0);
    form->addWidget(m_pLength, 3, 1);
    form->addWidget(new QLabel(QStringLiteral("mm"), this), 3, 2);
    form->addWidget(new QLabel(QStringLiteral("Rotate:"), this), 4, 0);
    form->addWidget(m_pPortrait, 4, 1);
    form->addWidget(m_pLandscape, 4, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
}

void CDriverPropertiesWindow::accept()
{
    DEVMODEA fields;
    // The current fields are the base, so settings that this window does not show are written back
    // unchanged.
    if (!ReadDevMode(m_devMode, fields)) return;
    if (m_pCustom->isChecked()) {
        // Tenths of a millimetre, within what the model and a device mode hold.
        struct Field {
            QLineEdit* edit;
            int maximum;
            int tenths = 0;
        };
        Field sides[] = {{m_pWidth, m_nMaxWidth}, {m_pLength, m_nMaxLength}};
        for (Field& f : sides) {
            double mm = 0;
            const bool number = ParseNumber(f.edit->text().toStdString(), mm);
            // The smallest side is 10 tenths, or 1 mm. The limits are tested on the double before
            // the cast below, so a huge number cannot overflow the int. With a maximum of 9000
            // tenths the message names 900.
            if (!number || mm * 10 < 10 || mm * 10 > f.maximum) {
                AfxMessageBox("Enter a number between 1 and " + FormatGeneral(f.maximum / 10.0) + ".", MB_OK);
                f.edit->setFocus();
                f.edit->selectAll();
                return;
            }
            // Rounds to the nearest tenth: 210.04 mm gives 2100 and 210.06 mm gives 2101. The
            // maximum is a whole number of tenths, so rounding cannot pass it.
            f.tenths = static_cast<int>(mm * 10 + 0.5);
        }
        // A typed size has no keyword. If a medium of the queue has the same size, FindPaperEntry
        // can still match it by that.
        SetUserPaper(fields, sides[0].tenths, sides[1].tenths);
    } else if (m_pMedia->count() > 0) {
        // Listed media were held to the 16-bit limit when the list was filled, so the size fits
        // SetUserPaper without another test.
        const QSize size = m_pMedia->currentData().toSize();
        SetUserPaper(fields, size.width(), size.height(), m_pMedia->currentData(kKeywordRole).toString());
    }
    fields.dmOrientation = m_pLandscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    fields.dmFields |= DM_ORIENTATION;
    // This is the first write to the device mode, so each early return above leaves it as it was.
    WriteDevMode(m_devMode, fields);
    QDialog::accept();
}

// Registering returns the runner that was active before, and the destructor puts it back. Nested
// runners must therefore be destroyed in reverse order of creation, or one that no longer exists
// could be registered again.
CQtDocumentPropertiesRunner::CQtDocumentPropertiesRunner() : m_pPrevious(SetDocumentPropertiesRunner(this)) {}

CQtDocumentPropertiesRunner::~CQtDocumentPropertiesRunner() { SetDocumentPropertiesRunner(m_pPrevious); }

int CQtDocumentPropertiesRunner::Run(const tagPrinterInfo2& printer, HGLOBAL& devMode)
{
    // The window is modal, so Run returns only once it is closed. It works on the caller's device
    // mode and writes to it only in accept(), so IDCANCEL means that nothing was changed.
    CDriverPropertiesWindow window(printer, devMode, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
