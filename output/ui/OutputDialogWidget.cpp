/*
 * Builds the cut dialog's widgets and keeps them in step with COutputDialog, which holds the state
 * and makes the decisions. A user action goes through a signal or callback into the logic, and
 * Refresh then copies the logic's control states back into the widgets. The constructor lays out
 * and connects; the logic is initialised on the first show, when the preview has a size to give
 * it. The logic object is held by reference and must outlive the dialog.
 */
#include "output/ui/OutputDialogWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "output/OutputDialog.h"
#include "output/ui/ColorListView.h"
#include "output/ui/OutputBitmaps.h"
#include "output/ui/PreviewWidget.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Returns the widget it was given, so creation, naming and assignment fit in one expression; id
// 1220 becomes the object name "1220".
template <class W>
W* Named(W* w, int id)
{
    w->setObjectName(QString::number(id));
    return w;
}

// Items keep the order of the vector, because the row number is what the logic receives on a
// choice and what Refresh sets from its index fields.
QComboBox* Combo(int id, const std::vector<std::string>& items)
{
    auto* combo = Named(new QComboBox, id);
    for (const std::string& s : items) combo->addItem(Q(s));
    return combo;
}

}  // namespace

// The whole dialog is refreshed after an action, since one change in the logic can enable, disable
// or alter several other controls.
template <class Fn>
void COutputDialogWidget::Act(Fn fn)
{
    fn();
    Refresh();
}

COutputDialogWidget::COutputDialogWidget(COutputDialog& dialog, bool inch, QWidget* parent)
    : CPropertyPageDlg(inch, parent), m_dialog(dialog)
{
    setWindowTitle(tr("Cut"));
    auto* root = new QHBoxLayout(this);

    // Left: device, selection and colours.
    auto* left = new QVBoxLayout;
    auto* device = new QGroupBox(tr("Cutting Device"));
    auto* deviceGrid = new QGridLayout(device);
    m_pName = Named(new QLabel("??????"), 1220);
    m_pStatus = Named(new QLabel("??????"), 1221);
    m_pPort = Named(new QLabel("??????"), 1222);
    deviceGrid->addWidget(new QLabel(tr("Name:")), 0, 0);
    deviceGrid->addWidget(m_pName, 0, 1);
    deviceGrid->addWidget(new QLabel(tr("Status:")), 1, 0);
    deviceGrid->addWidget(m_pStatus, 1, 1);
    deviceGrid->addWidget(new QLabel(tr("Port:")), 2, 0);
    deviceGrid->addWidget(m_pPort, 2, 1);
    m_pChange = Named(new QPushButton(tr("Change...")), 3);
    deviceGrid->addWidget(m_pChange, 0, 2);
    left->addWidget(device);

    m_pOutput = Combo(1217, COutputDialog::OutputItems());
    left->addWidget(m_pOutput);
    m_pSelectColor = Named(new QCheckBox(tr("Select Cut Color")), 1213);
    left->addWidget(m_pSelectColor);

    auto* colours = new QHBoxLayout;
    m_pAvailable = Named(new CColorListView(dialog.GetAvailableList()), 1214);
    m_pSelected = Named(new CColorListView(dialog.GetSelectedList()), 1226);
    m_pAvailable->setMinimumSize(120, 120);
    m_pSelected->setMinimumSize(120, 120);
    auto* moves = new QVBoxLayout;
    m_pAdd = Named(new QPushButton(">"), 1321);
    m_pRemove = Named(new QPushButton("<"), 1322);
    m_pAddAll = Named(new QPushButton(">>"), 1323);
    m_pRemoveAll = Named(new QPushButton("<<"), 1324);
    for (QPushButton* b : {m_pAdd, m_pRemove, m_pAddAll, m_pRemoveAll}) {
        b->setFixedWidth(36);
        moves->addWidget(b);
    }
    auto* order = new QVBoxLayout;
    // These two have no text, so LoadBitmaps takes their accessible names from the tips set here.
    m_pUp = Named(new QPushButton, 1319);
    m_pDown = Named(new QPushButton, 1320);
    m_pUp->setToolTip(tr("Move up"));
    m_pDown->setToolTip(tr("Move down"));
    order->addWidget(m_pUp);
    order->addWidget(m_pDown);
    order->addStretch();
    colours->addWidget(m_pAvailable);
    colours->addLayout(moves);
    colours->addWidget(m_pSelected);
    colours->addLayout(order);
    left->addLayout(colours);
    m_pColorOrder = Named(new QCheckBox(tr("Cut in color order")), 1318);
    left->addWidget(m_pColorOrder);

    auto* conditions = new QGroupBox(tr("Cutting Conditions"));
    auto* grid = new QGridLayout(conditions);
    auto value = [](int id) { return Named(new QLabel("0.0"), id); };
    m_pForce = value(1223);
    m_pSpeed = value(1224);
    m_pOffset = value(1225);
    m_pPerfLength = value(1231);
    m_pHalfLength = value(1232);
    m_pHalfForce = value(1233);
    m_pPerfForce = value(1333);
    // Adds one line of the grid and files its labels under the group that Refresh enables or
    // disables together. A unitId of 0 means the value has no unit. Row 2, for example, adds label
    // 1270, the offset and unit 1229 to m_cutLabels, and the unit also to m_units so its text can
    // follow the logic.
    auto row = [&](int r, int labelId, const QString& text, QLabel* v, int unitId, QList<QLabel*>& group) {
        auto* label = Named(new QLabel(text), labelId);
        grid->addWidget(label, r, 0);
        grid->addWidget(v, r, 1);
        group << label << v;
        if (unitId) {
            auto* unit = Named(new QLabel("mm"), unitId);
            grid->addWidget(unit, r, 2);
            group << unit;
            m_units << unit;
        }
    };
    row(0, 1268, tr("Cutting force:"), m_pForce, 0, m_cutLabels);
    row(1, 1269, tr("Cutting speed:"), m_pSpeed, 0, m_cutLabels);
    row(2, 1270, tr("Blade offset:"), m_pOffset, 1229, m_cutLabels);
    row(3, 1272, tr("Perforation length:"), m_pPerfLength, 1234, m_perfLabels);
    row(4, 1273, tr("Half-cut length:"), m_pHalfLength, 1235, m_perfLabels);
    row(5, 1274, tr("Half-cut force:"), m_pHalfForce, 0, m_perfLabels);
    row(6, 1330, tr("Perforation force:"), m_pPerfForce, 0, m_perfForceLabels);
    auto* overlapLabel = Named(new QLabel(tr("Overlap Cutting:")), 1271);
    auto* qualityLabel = Named(new QLabel(tr("Quality:")), 1278);
    m_remoteLabels << overlapLabel << qualityLabel;
    m_pOverlap = Combo(1237, COutputDialog::OverlapItems());
    m_pQuality = Combo(1257, COutputDialog::QualityItems());
    grid->addWidget(overlapLabel, 7, 0);
    grid->addWidget(m_pOverlap, 7, 1, 1, 2);
    grid->addWidget(qualityLabel, 8, 0);
    grid->addWidget(m_pQuality, 8, 1, 1, 2);
    left->addWidget(conditions);
    root->addLayout(left);

    // Right: preview, fit and zoom, move to origin, OK and Cancel.
    auto* right = new QVBoxLayout;
    m_pPreview = Named(new CPreviewWidget(dialog.GetPreview()), 1218);
    m_pPreview->setMinimumSize(360, 300);
    right->addWidget(m_pPreview, 1);
    auto* zoom = new QHBoxLayout;
    m_pFit = Named(new QPushButton(tr("Fit")), 1215);
    m_pZoom = Named(new QPushButton(tr("Zoom")), 1216);
    m_pZoom->setCheckable(true);
    zoom->addWidget(m_pFit);
    zoom->addWidget(m_pZoom);
    zoom->addStretch();
    m_pMoveToOrigin = Named(new QCheckBox(tr("Move to Origin")), 1313);
    zoom->addWidget(m_pMoveToOrigin);
    right->addLayout(zoom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_pOk = Named(buttons->button(QDialogButtonBox::Ok), 1);
    Named(buttons->button(QDialogButtonBox::Cancel), 2);
    m_pOk->setDefault(true);
    right->addWidget(buttons);
    root->addLayout(right, 1);

    // OK passes through the accept below, where the logic can refuse; Cancel closes the dialog
    // without asking it.
    connect(buttons, &QDialogButtonBox::accepted, this, &COutputDialogWidget::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // clicked is not emitted by setChecked, so Refresh can set the boxes without calling the logic
    // again. toggled would send each of those changes back into Act.
    connect(m_pSelectColor, &QCheckBox::clicked, this, [this](bool on) { Act([&] { m_dialog.OnSelectCutColor(on); }); });
    connect(m_pColorOrder, &QCheckBox::clicked, this, [this](bool on) { Act([&] { m_dialog.OnColorOrder(on); }); });
    connect(m_pMoveToOrigin, &QCheckBox::clicked, this, [this](bool on) { Act([&] { m_dialog.OnMoveToOrigin(on); }); });
    connect(m_pAdd, &QPushButton::clicked, this, [this] { Act([&] { m_dialog.OnAddMarked(); }); });
    connect(m_pAddAll, &QPushButton::clicked, this, [this] { Act([&] { m_dialog.OnAddAll(); }); });
    connect(m_pRemove, &QPushButton::clicked, this, [this] { Act([&] { m_dialog.OnRemoveSelected(); }); });
    connect(m_pRemoveAll, &QPushButton::clicked, this, [this] { Act([&] { m_dialog.OnRemoveAll(); }); });
    connect(m_pUp, &QPushButton::clicked, this, [this] { Act([&] { m_dialog.OnMoveUp(); }); });
    connect(m_pDown, &QPushButton::clicked, this, [this] { Act([&] { m_dialog.OnMoveDown(); }); });
    connect(m_pFit, &QPushButton::clicked, this, [this] { Act([&] { m_dialog.ResetZoom(); }); });
    // The button has already flipped its own checked state when this runs; Refresh then sets it to
    // what IsZoomMode says.
    connect(m_pZoom, &QPushButton::clicked, this, [this] { Act([&] { m_dialog.StartZoomMode(); }); });
    connect(m_pChange, &QPushButton::clicked, this, [this] { Act([&] { m_dialog.OnChange(); }); });
    // activated, like clicked above, is not emitted when Refresh sets the index from code.
    connect(m_pOutput, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { Act([&] { m_dialog.OnOutputSelection(i); }); });
    connect(m_pOverlap, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { Act([&] { m_dialog.OnOverlap(i); }); });
    connect(m_pQuality, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { Act([&] { m_dialog.OnQuality(i); }); });
    // The available list gets clicks beside its items too, as -1; the selected list below ignores
    // them.
    m_pAvailable->m_onClick = [this](int i) { Act([&] { m_dialog.GetAvailableList().OnClick(i); }); };
    m_pAvailable->m_onDoubleClick = [this](int i) { Act([&] { m_dialog.OnAddItem(i); }); };
    m_pSelected->m_onClick = [this](int i) {
        Act([&] {
            if (i >= 0) m_dialog.GetSelectedList().SetItemSelected(i, true);
        });
    };
    m_pSelected->m_onDoubleClick = [this](int i) { Act([&] { m_dialog.OnRemoveItem(i); }); };
    // The logic sees a press on the preview first. Returning true keeps the press from the
    // preview's own handling, and only in that case are the widgets refreshed.
    m_pPreview->m_pressFilter = [this](QPoint pos, bool leftButton) {
        const bool taken = m_dialog.OnPreviewButtonDown(CPoint(pos.x(), pos.y()), leftButton);
        if (taken) Refresh();
        return taken;
    };
    LoadBitmaps();
    resize(860, 560);
}

void COutputDialogWidget::LoadBitmaps()
{
    // A button with a picture shows the picture alone; its text stays as the tip and the
    // name a screen reader speaks.
    const QPalette& pal = palette();
    // The first call moves the text into the tip. On a later call, after a palette change, the
    // text is already empty and the tip from the first call is kept, so the accessible name stays
    // the same.
    auto show = [&](QPushButton* button, int id, int disabledId = 0) {
        if (!button->text().isEmpty()) {
            button->setToolTip(button->text());
            button->setText(QString());
        }
        button->setAccessibleName(button->toolTip());
        const QPixmap picture = LoadOutputBitmap(id, pal);
        QIcon icon(picture);
        // Only the two order buttons pass a disabled picture; for the others Qt derives the greyed
        // one from the normal picture.
        if (disabledId) icon.addPixmap(LoadOutputBitmap(disabledId, pal), QIcon::Disabled);
        button->setIcon(icon);
        // The icon takes the picture's own size, 20 by 20 for Fit and Zoom and 16 by 16 for the
        // rest, instead of the style's default.
        button->setIconSize(picture.size());
        button->setProperty("bitmap", id);
    };
    show(m_pFit, IDB_OUTPUT_FIT);
    show(m_pZoom, IDB_OUTPUT_ZOOM);
    show(m_pAddAll, IDB_COLOR_ADD_ALL);
    show(m_pAdd, IDB_COLOR_ADD);
    show(m_pRemoveAll, IDB_COLOR_REMOVE_ALL);
    show(m_pRemove, IDB_COLOR_REMOVE);
    show(m_pUp, IDB_COLOR_UP, IDB_COLOR_UP_DISABLED);
    show(m_pDown, IDB_COLOR_DOWN, IDB_COLOR_DOWN_DISABLED);
}

void COutputDialogWidget::changeEvent(QEvent* event)
{
    CPropertyPageDlg::changeEvent(event);
    // The pictures take their greys from the button colours, so a new theme redraws them.
    if (event->type() == QEvent::PaletteChange) LoadBitmaps();
}

// Runs once however often the dialog is shown. The flag is set before the work, so a call arriving
// during initialisation returns at once.
void COutputDialogWidget::Initialise()
{
    if (m_bInitialised) return;
    m_bInitialised = true;
    InitialiseDialogPreview(m_dialog, *m_pPreview, [this] { m_dialog.OnInitDialog(); });
    InitUnitLabels();
    Refresh();
}

// Qt has applied the layout by the time of this event, so the preview has a size to pass on. Later
// shows find the flag set and change nothing.
void COutputDialogWidget::showEvent(QShowEvent* event)
{
    CPropertyPageDlg::showEvent(event);
    Initialise();
}

// Copies state one way, from the logic to the widgets. Anything the logic changes outside Act
// needs a call of this to become visible.
void COutputDialogWidget::Refresh()
{
    const COutputDialog::tagControls& c = m_dialog.Controls();
    m_pName->setText(Q(c.name));
    m_pStatus->setText(Q(c.status));
    m_pPort->setText(Q(c.port));
    m_pSelectColor->setChecked(c.selectCutColor);
    m_pColorOrder->setChecked(c.colorOrder);
    m_pColorOrder->setEnabled(c.colorOrderEnabled);
    m_pAvailable->setEnabled(c.availableEnabled);
    m_pSelected->setEnabled(c.selectedEnabled);
    // The four move buttons have no flag of their own; they follow the Select Cut Color box.
    for (QPushButton* b : {m_pAdd, m_pRemove, m_pAddAll, m_pRemoveAll}) b->setEnabled(c.selectCutColor);
    m_pUp->setEnabled(c.upDownEnabled);
    m_pDown->setEnabled(c.upDownEnabled);
    m_pOutput->setCurrentIndex(c.outputIndex);
    m_pOverlap->setCurrentIndex(c.overlapIndex);
    m_pQuality->setCurrentIndex(c.qualityIndex);
    m_pOverlap->setEnabled(c.overlapEnabled);
    m_pQuality->setEnabled(c.qualityEnabled);
    for (QLabel* l : m_remoteLabels) l->setEnabled(c.overlapEnabled);
    m_pForce->setText(Q(c.force));
    m_pSpeed->setText(Q(c.speed));
    m_pOffset->setText(Q(c.offset));
    m_pPerfLength->setText(Q(c.perforationLength));
    m_pHalfLength->setText(Q(c.halfCutLength));
    m_pHalfForce->setText(Q(c.halfCutForce));
    m_pPerfForce->setText(Q(c.perforationForce));
    for (QLabel* l : m_units) l->setText(Q(c.unit));
    for (QLabel* l : m_cutLabels) l->setEnabled(c.cutValuesEnabled);
    for (QLabel* l : m_perfLabels) l->setEnabled(c.perforationValuesEnabled);
    for (QLabel* l : m_perfForceLabels) l->setEnabled(c.perforationForceEnabled);
    m_pMoveToOrigin->setChecked(c.moveToOrigin);
    m_pMoveToOrigin->setEnabled(c.moveToOriginEnabled);
    m_pZoom->setChecked(m_dialog.IsZoomMode());
    m_pChange->setEnabled(c.changeEnabled);
    m_pOk->setEnabled(c.okEnabled);
    // These calls come after setEnabled above, because each list view passes its own enabled state
    // on to the logic's list before it repaints.
    m_pAvailable->Refresh();
    m_pSelected->Refresh();
    m_pPreview->ScrollBarsChanged();
    m_pPreview->viewport()->update();
    m_dialog.m_bPreviewDirty = false;
}

// Checks okEnabled itself, so a call that does not come from the button is held to the same rule.
// The dialog stays open when OnOK returns false; the base accept, which closes it, runs only after
// both checks pass.
void COutputDialogWidget::accept()
{
    if (!m_dialog.Controls().okEnabled) return;
    if (!m_dialog.OnOK()) return;
    CPropertyPageDlg::accept();
}
