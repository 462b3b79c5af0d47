/*
 * Connects a preference page's widgets with the sheet's settings and handles its activation, focus
 * and keys. Each control's object name is its numeric id, so the Make functions that create
 * controls and the lookup that finds them depend on the same naming. The derived page's
 * DoDataExchange serves both directions: it fills the controls, or reads them back when the page
 * is left. Controls have to exist before the first exchange, because a missing id is passed over
 * without a message.
 */
#include "app/ui/dialogs/PreferenceSheetPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/ui/dialogs/PreferencePropSheet.h"

CPreferenceSheetPage::CPreferenceSheetPage(CPreferencePropSheet* sheet, const QString& title, bool inch)
    : CPropertyPageDlg(inch, sheet), m_pSheet(sheet), m_strTitle(title)
{
    setWindowTitle(title);
}

CAppSettings& CPreferenceSheetPage::Settings() const { return m_pSheet->m_settings; }

QWidget* CPreferenceSheetPage::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

bool CPreferenceSheetPage::OnSetActive()
{
    // The flag is set before OnInitDialog runs, so IsInitialized() is already true inside it and a
    // nested activation would refill the page rather than open it twice.
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    } else {
        UpdateData(false);
    }
    return true;
}

bool CPreferenceSheetPage::UpdateData(bool save)
{
    // The page passes itself as the control access, so an exchange of a text field reaches its
    // edit by id through GetControlText and SetControlText.
    return RunDataExchange(*this, save ? TRUE : FALSE, [this](CDataExchange* pDX) { DoDataExchange(pDX); }) != FALSE;
}

std::string CPreferenceSheetPage::GetControlText(int id) const
{
    // An unknown id, or a widget that is no line edit, reads as an empty string, just like an
    // empty field.
    auto* edit = qobject_cast<QLineEdit*>(Control(id));
    return edit != nullptr ? edit->text().toStdString() : std::string();
}

void CPreferenceSheetPage::SetControlText(int id, const std::string& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) edit->setText(QString::fromStdString(text));
}

bool CPreferenceSheetPage::IsControlReadOnly(int id) const
{
    auto* edit = qobject_cast<QLineEdit*>(Control(id));
    return edit != nullptr && edit->isReadOnly();
}

void CPreferenceSheetPage::FocusControl(int id)
{
    m_nFocus = id;
    RestoreFocus();
}

void CPreferenceSheetPage::RestoreFocus()
{
    // Until FocusControl has been called the id is 0, and the focus stays where it is unless a
    // control has that id.
    QWidget* control = Control(m_nFocus);
    if (control == nullptr) return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

void CPreferenceSheetPage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // A page is no dialog of its own: the sheet around it answers.
        event->ignore();
        return;
    default:
        CPropertyPageDlg::keyPressEvent(event);
    }
}

QLineEdit* CPreferenceSheetPage::MakeEdit(int id, int width)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    edit->setFixedWidth(width);
    return edit;
}

QLabel* CPreferenceSheetPage::MakeLabel(const char* text, QWidget* buddy)
{
    QString shown = QString::fromUtf8(text);
    // Without a field the "&" would show; it only marks a field's key.
    if (buddy == nullptr) shown.remove(QLatin1Char('&'));
    auto* label = new QLabel(shown, this);
    if (buddy != nullptr) label->setBuddy(buddy);
    return label;
}

QLabel* CPreferenceSheetPage::MakeUnitLabel(int id)
{
    auto* label = new QLabel(QStringLiteral("mm"), this);
    label->setObjectName(QString::number(id));
    return label;
}

QButtonGroup* CPreferenceSheetPage::MakeRadioGroup(std::initializer_list<std::pair<int, const char*>> radios)
{
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    int number = 0;
    for (const auto& [id, text] : radios) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), this);
        radio->setObjectName(QString::number(id));
        // The group number counts up from 0 in list order, while the object name keeps the dialog
        // id. DDX_Radio exchanges the group number, so reordering the list changes what a stored
        // value selects.
        group->addButton(radio, number++);
    }
    return group;
}

QAbstractButton* CPreferenceSheetPage::MakeCheck(int id, const char* text)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), this);
    box->setObjectName(QString::number(id));
    return box;
}

bool CPreferenceSheetPage::ClampInto(int& value, int low, int high)
{
    // With limits 0 .. 100, a value of 250 becomes 100 and the result is true; 100 itself stays
    // and gives false.
    const int clamped = value < low ? low : (value > high ? high : value);
    const bool moved = clamped != value;
    value = clamped;
    return moved;
}

void CPreferenceSheetPage::DDX_Check(CDataExchange* pDX, int id, BOOL& value)
{
    auto* box = qobject_cast<QAbstractButton*>(Control(id));
    if (box == nullptr) return;
    if (pDX->m_bSaveAndValidate)
        value = box->isChecked() ? TRUE : FALSE;
    else
        box->setChecked(value != FALSE);
}

void CPreferenceSheetPage::DDX_Radio(CDataExchange* pDX, QButtonGroup* group, int& value)
{
    if (pDX->m_bSaveAndValidate) {
        // checkedId() is -1 when no radio is checked. Filling the page with -1 later finds no
        // button and unchecks the group, so "no choice" survives the round trip.
        value = group->checkedId();
        return;
    }
    if (QAbstractButton* radio = group->button(value)) {
        radio->setChecked(true);
    } else if (QAbstractButton* checked = group->checkedButton()) {
        // No radio of that number: none is checked.
        group->setExclusive(false);
        // An exclusive group refuses to uncheck its checked radio, so exclusivity is off for just
        // this call.
        checked->setChecked(false);
        group->setExclusive(true);
    }
}
