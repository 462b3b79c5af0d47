/*
 * Shows a modeless progress window whose calls come from a CProgressDlg, and sends the user's wish
 * to cancel back to it. FindOwner should run before CreateWindow, which uses the owner it found to
 * centre the window and keep it in front. The bar and label calls do nothing while no window
 * exists, so they may come before creation or after destruction. Since the work and the window
 * share a thread, clicks are handled only when PumpMessages runs.
 */
#include "import/ui/ProgressWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

#include "import/ui/DialogUnits.h"

namespace {

// The dialog itself: Cancel, Esc and closing through the title bar only ask
// the operation to stop; the window stays until the operation closes it.
class ProgressDialog : public QDialog {
public:
    explicit ProgressDialog(CProgressDlg& dlg) : m_dlg(dlg) {}

    void reject() override { m_dlg.OnCancel(); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // An accepted close event would hide the window while the operation is still running.
        event->ignore();
        m_dlg.OnCancel();
    }

private:
    CProgressDlg& m_dlg;
};

}  // namespace

CProgressWindow::~CProgressWindow() { DestroyWindow(); }

// Stores the top-level window of the widget found, because that is what gets disabled and centred
// on. The guarded pointer turns null if the owner is destroyed meanwhile, and the other methods
// check for that.
bool CProgressWindow::FindOwner()
{
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr) owner = QApplication::activeWindow();
    if (owner == nullptr) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && qobject_cast<QMainWindow*>(w) != nullptr) {
                owner = w;
                break;
            }
        }
    }
    m_pOwner = owner != nullptr ? owner->window() : nullptr;
    return m_pOwner != nullptr;
}

bool CProgressWindow::IsOwnerEnabled() const { return m_pOwner != nullptr && m_pOwner->isEnabled(); }

void CProgressWindow::EnableOwner(bool enable)
{
    if (m_pOwner != nullptr) m_pOwner->setEnabled(enable);
}

bool CProgressWindow::CreateWindow(CProgressDlg& dlg)
{
    DestroyWindow();
    // A window of its own, kept above its owner: as a child of the owner it
    // would be disabled together with it.
    auto* dialog = new ProgressDialog(dlg);
    dialog->setObjectName(QStringLiteral("ProgressDlg"));
    dialog->setWindowTitle(QStringLiteral("Processing"));
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const DialogUnits units(dialog->font());
    dialog->setFixedSize(units.X(186), units.Y(79));
    m_pMessage = new QLabel(QStringLiteral("Generating data..."), dialog);
    m_pMessage->setObjectName(QStringLiteral("message"));
    m_pMessage->setGeometry(units.Rect(13, 9, 158, 8));
    m_pPercent = new QLabel(QStringLiteral(" 0 %"), dialog);
    m_pPercent->setObjectName(QStringLiteral("percent"));
    m_pPercent->setGeometry(units.Rect(85, 23, 18, 8));
    m_pBar = new QProgressBar(dialog);
    m_pBar->setObjectName(QStringLiteral("bar"));
    m_pBar->setTextVisible(false);
    m_pBar->setGeometry(units.Rect(15, 34, 154, 13));
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    m_pCancel->setObjectName(QStringLiteral("cancel"));
    m_pCancel->setGeometry(units.Rect(67, 58, 50, 14));
    m_pCancel->setDefault(true);
    QObject::connect(m_pCancel, &QPushButton::clicked, dialog, [&dlg] { dlg.OnCancel(); });
    m_pDialog = dialog;
    // Runs after the widgets and m_pDialog are set, so calls it makes back into this object find a
    // complete window, and before show, so the window first appears with its opening values.
    dlg.OnInitDialog();
    if (m_pOwner != nullptr) {
        // winId forces the native windows into being. Before that windowHandle() can be null, and
        // there would be nothing to tie the dialog to its owner with.
        dialog->winId();
        m_pOwner->winId();
        if (dialog->windowHandle() != nullptr) dialog->windowHandle()->setTransientParent(m_pOwner->windowHandle());
        const QRect frame = m_pOwner->geometry();
        dialog->move(frame.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
    dialog->show();
    return true;
}

void CProgressWindow::DestroyWindow()
{
    if (m_pDialog == nullptr) return;
    QDialog* dialog = m_pDialog;
    // The members are cleared before the dialog goes, so anything called during hide or delete
    // sees no window. The labels, bar and button are children deleted with the dialog, and their
    // plain pointers would otherwise dangle.
    m_pDialog = nullptr;
    m_pMessage = nullptr;
    m_pPercent = nullptr;
    m_pBar = nullptr;
    m_pCancel = nullptr;
    dialog->hide();
    delete dialog;
}

void CProgressWindow::SetBarRange(int lower, int upper)
{
    if (m_pBar != nullptr) m_pBar->setRange(lower, upper);
}

void CProgressWindow::SetBarPos(int position)
{
    if (m_pBar != nullptr) m_pBar->setValue(position);
}

// Returns the position before the step. With a range of 0 to 100 and a step of 10, a bar at 95
// would reach 105, so it restarts at 0 and 95 is returned.
int CProgressWindow::StepBar()
{
    if (m_pBar == nullptr) return 0;
    // A fresh QProgressBar has a value one below its minimum. Counting from the minimum makes the
    // first step go from 0 to 10 and not from -1 to 9.
    const int previous = m_pBar->value() < m_pBar->minimum() ? m_pBar->minimum() : m_pBar->value();
    int position = previous + m_nBarStep;
    // Past the upper end the bar starts over from the beginning.
    if (position > m_pBar->maximum()) position = m_pBar->minimum();
    m_pBar->setValue(position);
    return previous;
}

// Gives null for an unknown id and also while there is no window, which makes reading return an
// empty string and writing do nothing.
QLabel* CProgressWindow::Label(int id) const
{
    switch (id) {
    case IDC_PROGRESS_MESSAGE: return m_pMessage;
    case IDC_PROGRESS_PERCENT: return m_pPercent;
    default: return nullptr;
    }
}

std::string CProgressWindow::GetItemText(int id) const
{
    const QLabel* label = Label(id);
    return label != nullptr ? label->text().toStdString() : std::string();
}

void CProgressWindow::SetItemText(int id, const std::string& text)
{
    if (QLabel* label = Label(id)) label->setText(QString::fromStdString(text));
}

void CProgressWindow::PumpMessages()
{
    // User input is included, so a click on Cancel reaches the dialog during the operation. The
    // call returns once the pending events are handled and doesn't wait for new ones.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The caller owns the returned progress object, which in turn owns the window.
std::unique_ptr<IProgress> NewProgressWindow() { return std::make_unique<CProgressDlg>(std::make_unique<CProgressWindow>()); }
