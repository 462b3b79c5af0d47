/*
 * Lets the user pick a scanner and start scans, and runs the event loop while an acquisition is
 * under way. The selection list is modal and returns a row, while the source window stays open
 * modelessly and reports to the manager through OnScan and OnCloseRequest. Hiding by the manager's
 * side goes through HideQuietly, which keeps that from being reported back as a close by the user.
 */
#include "import/ui/SaneDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

CSaneSelectDialog::CSaneSelectDialog(const std::vector<tagSaneDevice>& devices, int current, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SaneSelectDialog"));
    setWindowTitle(QStringLiteral("Select Source"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    for (const tagSaneDevice& device : devices) {
        // Trimming removes the gap left by a missing vendor or model. If both are empty the device
        // name stands in, so a device named "test:0" is listed as "test:0 (test:0)".
        QString text = QStringLiteral("%1 %2").arg(QString::fromStdString(device.vendor), QString::fromStdString(device.model)).trimmed();
        if (text.isEmpty()) text = QString::fromStdString(device.name);
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(text, QString::fromStdString(device.name)), m_list);
        item->setToolTip(QString::fromStdString(device.type));
    }
    // An index outside the list, such as -1 for no default, is skipped and selects nothing here.
    if (current >= 0 && current < m_list->count()) m_list->setCurrentRow(current);
    layout->addWidget(m_list);
    // An empty list with a disabled OK would leave the user guessing.
    m_empty = new QLabel(QString::fromLatin1(kNoScannerText), this);
    m_empty->setObjectName(QStringLiteral("NoScanner"));
    m_empty->setVisible(m_list->count() == 0);
    layout->addWidget(m_empty);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(m_list->count() > 0);
    layout->addWidget(buttons);
}

// Rows were added in the order of the device vector, so the row is also the index into it.
int CSaneSelectDialog::Chosen() const { return m_list->currentRow(); }

CSaneSourceDialog::CSaneSourceDialog(CSaneSourceManager& manager, const std::string& device,
                                     const tagSaneScanChoice& choice, QWidget* parent)
    : QDialog(parent), m_manager(manager), m_choice(choice)
{
    setObjectName(QStringLiteral("SaneSourceDialog"));
    setWindowTitle(QString::fromStdString(device));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_mode = new QComboBox(this);
    for (const std::string& mode : choice.modes) m_mode->addItem(QString::fromStdString(mode));
    const int at = m_mode->findText(QString::fromStdString(choice.mode));
    // When the current mode isn't among those offered, the box stays on its first entry, and that
    // is what a scan would use.
    if (at >= 0) m_mode->setCurrentIndex(at);
    m_mode->setEnabled(m_mode->count() > 0);
    form->addRow(QStringLiteral("&Mode:"), m_mode);
    m_resolution = new QSpinBox(this);
    // The upper end is never below the lower one. With a minimum of 75 and a maximum of 0 the
    // range becomes 75 to 75, and the field is disabled below because the maximum isn't positive.
    m_resolution->setRange(choice.minResolution, std::max(choice.minResolution, choice.maxResolution));
    m_resolution->setValue(choice.resolution);
    m_resolution->setSuffix(QStringLiteral(" dpi"));
    m_resolution->setEnabled(choice.maxResolution > 0);
    form->addRow(QStringLiteral("&Resolution:"), m_resolution);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_scan = new QPushButton(QStringLiteral("&Scan"), this);
    m_scan->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    row->addWidget(m_scan);
    row->addWidget(m_cancel);
    layout->addLayout(row);
    connect(m_scan, &QPushButton::clicked, this, [this] {
        // Works on a copy, so the fields without a control keep the values the window was opened
        // with. The window stays open after the request.
        tagSaneScanChoice chosen = m_choice;
        chosen.mode = m_mode->currentText().toStdString();
        chosen.resolution = m_resolution->value();
        m_manager.OnScan(chosen);
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CSaneSourceDialog::HideQuietly()
{
    // Set before hiding, so that a done() from this point on no longer reaches the manager.
    m_bQuiet = true;
    hide();
}

void CSaneSourceDialog::done(int result)
{
    // Cancel, Escape and the title bar's button all end up here. The window is closed first, and
    // the manager is told last because it may answer by hiding the source.
    QDialog::done(result);
    // Closed by the user in any way: the acquisition must end.
    if (!m_bQuiet) m_manager.OnCloseRequest();
}

// Deletes at once a window that is still open. The pointer is null after HideSource or if Qt has
// already destroyed the window, and deleting null does nothing.
CQtSaneSourceUi::~CQtSaneSourceUi() { delete m_source.data(); }

QWidget* CQtSaneSourceUi::Owner() const { return m_parent != nullptr ? m_parent : QApplication::activeWindow(); }

int CQtSaneSourceUi::SelectDevice(const std::vector<tagSaneDevice>& devices, int current)
{
    CSaneSelectDialog dialog(devices, current, Owner());
    const int result = m_execSelect ? m_execSelect(dialog) : dialog.exec();
    // Cancelling gives -1, the same as accepting with no row chosen.
    return result == QDialog::Accepted ? dialog.Chosen() : -1;
}

void CQtSaneSourceUi::ShowSource(CSaneSourceManager& manager, const std::string& device, const tagSaneScanChoice& choice)
{
    // Only one source window is held at a time, so an earlier one is retired before its pointer is
    // replaced.
    HideSource();
    // Its own top-level window: the main window is disabled meanwhile.
    m_source = new CSaneSourceDialog(manager, device, choice, nullptr);
    m_source->setAttribute(Qt::WA_DeleteOnClose, false);
    m_source->show();
    m_source->raise();
    m_source->activateWindow();
    if (m_onSourceShown) m_onSourceShown(*m_source);
}

void CQtSaneSourceUi::HideSource()
{
    if (m_source == nullptr) return;
    m_source->HideQuietly();
    // This can run inside the window's own done() or button handler, so deletion waits for the
    // event loop. Clearing the pointer right away keeps the destructor from deleting it a second
    // time.
    m_source->deleteLater();
    m_source = nullptr;
}

// Qt dispatches the events itself, so the message handed back carries no content, only 0. FALSE
// means the application is missing or closing down, and it is checked first because waiting for
// events would then make no sense.
BOOL CQtMessagePump::GetMessage(TW_MSG& msg)
{
    msg.message = 0;
    if (QCoreApplication::closingDown() || QCoreApplication::instance() == nullptr) return FALSE;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    return TRUE;
}
