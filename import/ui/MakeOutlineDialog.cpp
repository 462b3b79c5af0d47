/*
 * Builds the outline dialog's controls and passes values between them and the logic object, which
 * does the extracting and the preview drawing. The constructor lays out the controls and connects
 * their signals. Initialize then gives the logic the preview box and fills the controls, so it has
 * to succeed before the dialog is used. After that, each handler passes the user's change to the
 * logic, copies back what the logic may have altered and asks for a repaint where the picture can
 * differ. Both the buttons and the sliders rely on UpdateData or a signal blocker to keep the two
 * sides from overwriting each other.
 */
#include "import/ui/MakeOutlineDialog.h"

#include <new>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "import/ProgressDlg.h"
#include "import/ui/DialogUnits.h"
#include "import/ui/ProgressWindow.h"
#include "platform/Exception.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/qt/PainterDC.h"

namespace {

// Converts the dialog-unit rectangle to pixels and stores the id as the object name in decimal, so
// the extract button is named "1148". Returning the widget with its own type lets the constructor
// create, place and store a control in one statement.
template <class W>
W* Place(W* widget, const DialogUnits& du, int x, int y, int cx, int cy, int id)
{
    widget->setGeometry(du.Rect(x, y, cx, cy));
    widget->setObjectName(QString::number(id));
    return widget;
}

QString Text(UINT id) { return QString::fromStdString(LoadString(id)); }

}  // namespace

// The preview's own surface over the group box (whose style may shade its
// inside), painting in the dialog's coordinates.
class CMakeOutlineDialog::Preview : public QWidget {
public:
    Preview(CMakeOutlineDlg& model, QWidget* parent) : QWidget(parent), m_model(model) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        PainterDC dc(this);
        // The logic draws in dialog coordinates, while this widget's origin is its own top left
        // corner. With the surface at (10, 12), the shift makes the dialog point (10, 12) land on
        // the widget's (0, 0).
        dc.SetViewportOrg(-x(), -y());
        const QColor face = palette().color(QPalette::Window);
        // The dialog's current window colour goes along with each paint, so a changed palette
        // shows at the next repaint.
        m_model.Paint(&dc, RGB(static_cast<BYTE>(face.red()), static_cast<BYTE>(face.green()), static_cast<BYTE>(face.blue())));
    }

private:
    CMakeOutlineDlg& m_model;
};

CMakeOutlineDialog::CMakeOutlineDialog(CMakeOutlineDlg& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    EnsureOutlineStrings();
    setWindowTitle(QStringLiteral("Image Outline"));
    const DialogUnits du(font());
    setFixedSize(du.X(315), du.Y(299));

    m_pPreview = Place(new QGroupBox(this), du, 4, 4, 304, 172, IDC_PREVIEW);
    // The surface is a sibling of the group box, not its child, so its position is in dialog
    // coordinates. It gets its geometry in Initialize, once the logic has worked out the preview
    // rectangle.
    m_pSurface = new Preview(model, this);
    m_pExtract = Place(new QPushButton(QStringLiteral("&Extract Contour Lines"), this), du, 5, 183, 84, 16, IDC_EXTRACT);
    m_pWeld = Place(new QCheckBox(QStringLiteral("&Welding Of Contour"), this), du, 8, 209, 78, 11, IDC_WELD);
    m_pDensityLabel = Place(new QLabel(QStringLiteral("Alignment Image &Density"), this), du, 111, 184, 88, 8, IDC_DENSITY_LABEL);
    m_pDensity = Place(new QSlider(Qt::Horizontal, this), du, 107, 196, 100, 12, IDC_DENSITY);
    m_pDensity->setTickPosition(QSlider::NoTicks);
    m_pDensityLabel->setBuddy(m_pDensity);
    m_pLight = Place(new QLabel(QStringLiteral("Light"), this), du, 111, 210, 16, 8, IDC_LIGHT);
    m_pDark = Place(new QLabel(QStringLiteral("Dark"), this), du, 191, 210, 16, 8, IDC_DARK);
    m_pRemoveThin = Place(new QCheckBox(QStringLiteral("&Remove Thin Lines"), this), du, 110, 226, 92, 11, IDC_REMOVE_THIN);
    m_pThinSize = Place(new QSlider(Qt::Horizontal, this), du, 106, 242, 102, 13, IDC_THIN_SIZE);
    m_pThinSize->setTickPosition(QSlider::TicksBelow);
    m_pSmall = Place(new QLabel(QStringLiteral("Small"), this), du, 111, 258, 20, 8, IDC_SMALL);
    m_pLarge = Place(new QLabel(QStringLiteral("Large"), this), du, 191, 258, 20, 8, IDC_LARGE);
    m_pItemsLabel = Place(new QLabel(QStringLiteral("&Items Displayed"), this), du, 223, 184, 67, 9, IDC_ITEMS_LABEL);
    // A drop-down list's height is that of its open list; the closed box
    // keeps the style's own height.
    m_pItems = Place(new QComboBox(this), du, 223, 194, 82, 14, IDC_ITEMS);
    m_pItemsLabel->setBuddy(m_pItems);
    m_pOK = Place(new QPushButton(QStringLiteral("OK"), this), du, 207, 276, 48, 16, IDOK);
    m_pOK->setDefault(true);
    m_pCancel = Place(new QPushButton(QStringLiteral("Cancel"), this), du, 259, 276, 48, 16, IDCANCEL);
    m_pOK->setEnabled(false);

    // A check box emits clicked when it is pressed but not on setChecked. The list and the sliders
    // also report changes made by code, so code that sets them must block their signals first.
    connect(m_pExtract, &QPushButton::clicked, this, [this] { OnExtractContour(); });
    connect(m_pRemoveThin, &QCheckBox::clicked, this, [this] { OnRemoveThinLines(); });
    connect(m_pWeld, &QCheckBox::clicked, this, [this] { UpdateData(true); });
    connect(m_pItems, &QComboBox::currentIndexChanged, this, [this](int index) { OnItemsDisplayedChange(index); });
    connect(m_pDensity, &QSlider::valueChanged, this, [this](int position) { OnDensityMoved(position); });
    connect(m_pThinSize, &QSlider::valueChanged, this, [this](int position) { OnThinLineMoved(position); });
    connect(m_pOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

CMakeOutlineDialog::~CMakeOutlineDialog() = default;

bool CMakeOutlineDialog::Initialize()
{
    // CRect takes an exclusive right and bottom edge, whereas QRect::right() is left + width - 1.
    // A box with left 4 and width 304 has to pass 308, and right() would give 307, so the edges
    // are added up here.
    const QRect box = m_pPreview->geometry();
    if (!m_model.OnInitDialog(CRect(box.left(), box.top(), box.left() + box.width(), box.top() + box.height())))
        return false;
    const CRect& preview = m_model.GetPreviewRect();
    m_pSurface->setGeometry(preview.left, preview.top, preview.Width(), preview.Height());
    m_pSurface->raise();

    const bool density = m_model.HasDensityControls() != FALSE;
    for (QWidget* w : {static_cast<QWidget*>(m_pDensityLabel), static_cast<QWidget*>(m_pDensity),
                       static_cast<QWidget*>(m_pLight), static_cast<QWidget*>(m_pDark)})
        w->setVisible(density);
    if (density) {
        // Setting the range or the value would otherwise emit valueChanged and send the opening
        // position through OnDensityMoved as if the user had dragged the slider.
        const QSignalBlocker block(m_pDensity);
        m_pDensity->setRange(0, 255);
        m_pDensity->setValue(m_model.m_nDensity);
    }

    {
        // If the new range excludes the slider's present value, Qt moves the value and reports it.
        // Unblocked, that would reach the logic before the start value is set.
        const QSignalBlocker block(m_pThinSize);
        m_pThinSize->setRange(CMakeOutlineDlg::kThinLineMin, CMakeOutlineDlg::kThinLineMax);
        m_pThinSize->setPageStep(CMakeOutlineDlg::kThinLinePage);
        // One step of the arrow keys would snap straight back to where it
        // started: they move by the page too.
        m_pThinSize->setSingleStep(CMakeOutlineDlg::kThinLinePage);
        m_pThinSize->setTickInterval(CMakeOutlineDlg::kThinLinePage);
        m_pThinSize->setValue(CMakeOutlineDlg::kThinLineStart);
    }
    m_pRemoveThin->setChecked(false);
    for (QWidget* w : {static_cast<QWidget*>(m_pThinSize), static_cast<QWidget*>(m_pSmall), static_cast<QWidget*>(m_pLarge)})
        w->setEnabled(false);

    {
        // Adding the first item to an empty combo box makes it current and emits
        // currentIndexChanged. The handler would then save half-initialised controls into the
        // logic.
        const QSignalBlocker block(m_pItems);
        m_pItems->clear();
        for (UINT id : {IDS_OUTLINE_SHOW_BOTH, IDS_OUTLINE_SHOW_PICTURE, IDS_OUTLINE_SHOW_CONTOURS}) m_pItems->addItem(Text(id));
        m_pItems->setCurrentIndex(0);
    }
    // This comes last so that the logic's values replace the plain defaults set above, and OK gets
    // its first real state.
    UpdateData(false);
    return true;
}

QWidget* CMakeOutlineDialog::Control(int id) const
{
    switch (id) {
    case IDOK: return m_pOK;
    case IDCANCEL: return m_pCancel;
    case IDC_PREVIEW: return m_pPreview;
    case IDC_EXTRACT: return m_pExtract;
    case IDC_WELD: return m_pWeld;
    case IDC_DENSITY_LABEL: return m_pDensityLabel;
    case IDC_DENSITY: return m_pDensity;
    case IDC_LIGHT: return m_pLight;
    case IDC_DARK: return m_pDark;
    case IDC_REMOVE_THIN: return m_pRemoveThin;
    case IDC_THIN_SIZE: return m_pThinSize;
    case IDC_SMALL: return m_pSmall;
    case IDC_LARGE: return m_pLarge;
    case IDC_ITEMS_LABEL: return m_pItemsLabel;
    case IDC_ITEMS: return m_pItems;
    default: return nullptr;
    }
}

// Covers the two check boxes and the list only. The slider positions reach the logic through their
// own handlers as they move, and saving leaves the OK button as it was.
void CMakeOutlineDialog::UpdateData(bool save)
{
    if (save) {
        m_model.m_bRemoveThinLines = m_pRemoveThin->isChecked() ? TRUE : FALSE;
        m_model.m_nItemsDisplayed = m_pItems->currentIndex();
        m_model.m_bWeldContours = m_pWeld->isChecked() ? TRUE : FALSE;
        return;
    }
    m_pOK->setEnabled(m_model.IsOkEnabled() != FALSE);
    // Without these blockers, setCurrentIndex could run OnItemsDisplayedChange in the middle of
    // the loading. Its UpdateData(true) would read the welding box before it is set below and
    // overwrite the logic's value with the stale one.
    const QSignalBlocker blockRemove(m_pRemoveThin);
    const QSignalBlocker blockItems(m_pItems);
    const QSignalBlocker blockWeld(m_pWeld);
    m_pRemoveThin->setChecked(m_model.m_bRemoveThinLines != FALSE);
    m_pItems->setCurrentIndex(m_model.m_nItemsDisplayed);
    m_pWeld->setChecked(m_model.m_bWeldContours != FALSE);
}

// The OK button is connected to QDialog::accept, which is virtual, so a click arrives here and the
// controls are saved before the dialog closes.
void CMakeOutlineDialog::accept()
{
    UpdateData(true);
    QDialog::accept();
}

void CMakeOutlineDialog::RepaintPreview() { m_pSurface->update(); }

// Takes the options from the logic as they stand, since each click on a check box has already
// stored them. Ends in one of three ways: the memory message, the focus on OK when there are
// contours to show, or the notice that nothing was extracted.
void CMakeOutlineDialog::OnExtractContour()
{
    // Running out of memory outside the tracer ends the extraction here,
    // with the standard message and no contours, as the button's work.
    bool outOfMemory = false;
    try {
        if (m_pProgress != nullptr) {
            m_model.OnExtractContour(m_pProgress);
        } else {
            // The progress object lives only in this block. Its destructor runs before any message
            // below appears, also when an exception leaves the block.
            CProgressDlg progress(std::make_unique<CProgressWindow>());
            m_model.OnExtractContour(&progress);
        }
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    } catch (const CMemoryException&) {
        outOfMemory = true;
    }
    // A partial result is dropped before UpdateData and the repaint, so that OK and the preview
    // both follow from the emptied state.
    if (outOfMemory) {
        m_model.GetContours().DeleteAll();
        m_model.m_bShowContours = FALSE;
    }
    UpdateData(false);
    RepaintPreview();
    if (outOfMemory) {
        CMemoryException().ReportError();
    } else if (m_model.m_bShowContours) {
        m_pOK->setFocus();
    } else {
        EnsureOutlineStrings();
        AfxMessageBox(IDS_OUTLINE_NOT_EXTRACTED, MB_OK);
    }
}

void CMakeOutlineDialog::OnRemoveThinLines()
{
    // The flag read on the next line comes from the logic, so the check box has to be saved first.
    UpdateData(true);
    const bool on = m_model.m_bRemoveThinLines != FALSE;
    for (QWidget* w : {static_cast<QWidget*>(m_pThinSize), static_cast<QWidget*>(m_pSmall), static_cast<QWidget*>(m_pLarge)})
        w->setEnabled(on);
}

void CMakeOutlineDialog::OnItemsDisplayedChange(int index)
{
    // Saving first gives the logic the current check boxes along with the new index. Loading
    // afterwards shows whatever the logic changed in response.
    UpdateData(true);
    m_model.OnItemsDisplayedChange(index);
    UpdateData(false);
    RepaintPreview();
}

void CMakeOutlineDialog::OnDensityMoved(int position)
{
    m_model.OnDensityScroll(position);
    RepaintPreview();
}

void CMakeOutlineDialog::OnThinLineMoved(int position)
{
    m_model.OnThinLineScroll(position);
    // The logic may settle on another size than the slider's position. If it keeps 20 for a
    // position of 23, the slider is put back to 20, with its signal blocked so that this handler
    // isn't entered again.
    if (m_model.m_nThinLineSize != position) {
        const QSignalBlocker block(m_pThinSize);
        m_pThinSize->setValue(m_model.m_nThinLineSize);
    }
}
