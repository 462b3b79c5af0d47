/*
 * Presents a dialog model as Qt widgets and feeds user input back into it. The constructor creates
 * the widgets and wires their signals; Initialize then opens the model and shows its state. From
 * there each input passes through Dispatch, which runs one model event, calls Sync to copy the
 * model into the widgets, and closes the window once the model has ended. The model is held by
 * reference and must outlive the window.
 */
#include "app/ui/dialogs/ModelDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// A label's text: "&" marks the key of its field, so a label without a field
// shows the text without the mark ("&&" is an ampersand).
void ShowLabelText(QLabel* label, const QString& text)
{
    QString shown = text;
    if (label->buddy() == nullptr) {
        // Double ampersands are parked as a control character so that removing the single marks
        // spares them: "Cut && &Paste" ends as "Cut & Paste".
        shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        shown.remove(QLatin1Char('&'));
        shown.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    }
    if (label->text() != shown) label->setText(shown);
}

}  // namespace

CModelDialog::CModelDialog(CDialogModel& model, const QString& title, bool inch,
                           const std::vector<tagControlPlace>& places, QWidget* parent)
    : CPropertyPageDlg(inch, parent), m_model(model)
{
    setWindowTitle(title);
    auto* grid = new QGridLayout;
    for (const tagControlPlace& place : places) {
        QWidget* widget = nullptr;
        if (place.id == 0) {
            widget = new QLabel(QString::fromUtf8(place.text != nullptr ? place.text : ""), this);
        } else {
            auto it = m_model.GetControls().find(place.id);
            // A placement whose id the model does not know creates nothing, and Control() returns
            // null for it.
            if (it == m_model.GetControls().end()) continue;
            const int id = place.id;
            const QString text = Text(it->second.text);
            switch (it->second.kind) {
            case ControlKind::Label:
            case ControlKind::Group: {
                auto* label = new QLabel(text, this);
                widget = label;
                break;
            }
            case ControlKind::Picture: {
                auto* label = new QLabel(this);
                label->setAlignment(Qt::AlignCenter);
                widget = label;
                break;
            }
            case ControlKind::Edit: {
                auto* edit = new QLineEdit(text, this);
                edit->setMaximumWidth(110);
                // textEdited reports typing but not setText(), so the refresh in Sync does not
                // come back as another event.
                connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& typed) {
                    Dispatch([this, id, typed] { m_model.TypeText(id, typed.toStdString()); });
                });
                // Fires on Enter as well as when the focus leaves. The full text is stored before
                // the focus event, so the model's rule judges what the edit shows.
                connect(edit, &QLineEdit::editingFinished, this, [this, id, edit] {
                    if (edit->isReadOnly()) return;
                    Dispatch([this, id, edit] {
                        m_model.SetControlText(id, edit->text().toStdString());
                        m_model.OnKillFocus(id);
                    });
                });
                widget = edit;
                break;
            }
            case ControlKind::Check: {
                auto* box = new QCheckBox(text, this);
                // clicked() is not emitted by setChecked(), which lets Sync set the box without
                // raising an event.
                connect(box, &QCheckBox::clicked, this, [this, id](bool checked) {
                    Dispatch([this, id, checked] {
                        m_model.SetCheck(id, checked ? 1 : 0);
                        m_model.OnClicked(id);
                    });
                });
                widget = box;
                break;
            }
            case ControlKind::Button: {
                auto* button = new QPushButton(text, this);
                if (id == IDOK) {
                    button->setDefault(true);
                    // OK and Cancel go through the overridden accept() and reject(), so the
                    // button, Enter and Escape take the same path into the model.
                    connect(button, &QPushButton::clicked, this, &CModelDialog::accept);
                } else if (id == IDCANCEL) {
                    connect(button, &QPushButton::clicked, this, &CModelDialog::reject);
                } else {
                    // In a dialog, push buttons are auto-default. Without this, Enter could press
                    // this button instead of OK when it has the focus.
                    button->setAutoDefault(false);
                    connect(button, &QPushButton::clicked, this, [this, id] { Dispatch([this, id] { m_model.OnClicked(id); }); });
                }
                widget = button;
                break;
            }
            case ControlKind::Combo: {
                auto* combo = new QComboBox(this);
                // activated() comes from a user's choice alone, and also when the same item is
                // picked again.
                connect(combo, &QComboBox::activated, this, [this, id](int index) {
                    Dispatch([this, id, index] {
                        m_model.SetCurSel(id, index);
                        m_model.OnSelChange(id);
                    });
                });
                widget = combo;
                break;
            }
            }
            widget->setObjectName(QString::number(id));
            m_widgets[id] = widget;
        }
        grid->addWidget(widget, place.row, place.column, place.rowSpan, place.columnSpan);
    }
    // A label's "&" marks the key of the field beside it; a label with no
    // field beside it shows its text without the mark.
    for (int i = 0; i < grid->count(); ++i) {
        auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
        if (label == nullptr || !label->text().contains(QLatin1Char('&'))) continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        // The neighbour starts where the label's span ends: a label in column 0 spanning 2 columns
        // looks at column 2. An empty cell gives null, and the label is then treated as having no
        // field.
        QLayoutItem* next = grid->itemAtPosition(row, column + columnSpan);
        QWidget* field = next != nullptr ? next->widget() : nullptr;
        if (qobject_cast<QLineEdit*>(field) != nullptr || qobject_cast<QComboBox*>(field) != nullptr)
            label->setBuddy(field);
        else
            ShowLabelText(label, label->text());
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (int id : {IDOK, IDCANCEL})
        if (QWidget* button = Control(id)) {
            // The buttons were placed like other controls; they leave the grid because a widget
            // belongs in one layout at a time.
            grid->removeWidget(button);
            buttons->addWidget(button);
        }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

QWidget* CModelDialog::Control(int id) const
{
    auto it = m_widgets.find(id);
    return it != m_widgets.end() ? it->second : nullptr;
}

void CModelDialog::SetPictureSource(std::function<QPixmap(int picture)> source) { m_pictures = std::move(source); }

void CModelDialog::Initialize()
{
    // The model sets up its state before the first Sync. A picture source has to be set before
    // this call for the pictures to appear at once.
    m_model.OnInitDialog();
    Sync();
}

// Copies in one direction, from model to widgets, and may run after any event. Controls that have
// no widget are skipped.
void CModelDialog::Sync()
{
    for (const auto& [id, control] : m_model.GetControls()) {
        QWidget* widget = Control(id);
        if (widget == nullptr) continue;
        widget->setEnabled(control.enabled);
        widget->setVisible(control.visible);
        const QString text = Text(control.text);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setReadOnly(control.readOnly);
            // Writing an unchanged text would move the cursor to the end while the user types in
            // the middle.
            if (edit->text() != text) edit->setText(text);
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            box->setChecked(control.check != 0);
            box->setText(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Clearing and refilling changes the current index; the blocker keeps those signals
            // from listeners.
            const QSignalBlocker block(combo);
            QStringList items;
            for (const std::string& item : control.items) items << Text(item);
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
            // The list is rebuilt only when its items differ. The selection is set afterwards,
            // since clear() loses it and addItems() may pick the first item.
            if (shown != items) {
                combo->clear();
                combo->addItems(items);
            }
            combo->setCurrentIndex(control.selection);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (control.kind == ControlKind::Picture) {
                if (m_pictures) label->setPixmap(m_pictures(control.picture));
            } else {
                ShowLabelText(label, text);
            }
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            button->setText(text);
        }
    }
    // A refused or corrected entry gets the focus back, its text selected.
    if (const int focus = m_model.GetFocus()) {
        // The request is used up before it is served, otherwise each later Sync would pull the
        // focus back to the same edit.
        m_model.SetFocus(0);
        if (auto* edit = qobject_cast<QLineEdit*>(Control(focus))) {
            edit->setFocus();
            edit->selectAll();
        }
    }
}

void CModelDialog::Dispatch(const std::function<void()>& event)
{
    // A message box of the model takes the focus away from the edit; that
    // must not start another event while this one runs.
    if (m_bDispatching || m_bClosing) return;
    m_bDispatching = true;
    event();
    m_bDispatching = false;
    Sync();
    if (m_model.IsEnded()) {
        // Set before done(), because hiding the window can take the focus from an edit and raise
        // editingFinished once more.
        m_bClosing = true;
        // done() is called directly, since accept() and reject() are overridden here to send
        // events to the model.
        QDialog::done(m_model.GetResult() == IDOK ? QDialog::Accepted : QDialog::Rejected);
    }
}

// Does not close by itself: the window stays open unless the model's OK handling ends the dialog.
void CModelDialog::accept()
{
    Dispatch([this] { m_model.OnClicked(IDOK); });
}

void CModelDialog::reject()
{
    if (m_bDispatching || m_bClosing) return;
    Dispatch([this] {
        m_model.OnClicked(IDCANCEL);
        // A model that knows no Cancel of its own still closes.
        if (!m_model.IsEnded()) m_model.EndDialog(IDCANCEL);
    });
}
