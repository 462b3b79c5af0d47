// The scanner windows on Qt: the device list, the source's window with mode, resolution, Scan and Cancel, and the event loop of an acquisition.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QPointer>

#include "import/SaneSourceManager.h"
#include "import/Twain.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

// The list of scanner devices to choose the default one from.
class CSaneSelectDialog : public QDialog {
public:
    CSaneSelectDialog(const std::vector<tagSaneDevice>& devices, int current, QWidget* parent = nullptr);
    QListWidget* List() const { return m_list; }
    // "No scanner was found.", shown when the list is empty.
    QLabel* EmptyNote() const { return m_empty; }
    // The row chosen, -1 for none.
    int Chosen() const;

private:
    QListWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
};

// The source's own window: mode and resolution, Scan and Cancel. Scan asks
// the manager for a transfer; Cancel, Escape or the title bar's close button
// ask it to close the source.
class CSaneSourceDialog : public QDialog {
public:
    CSaneSourceDialog(CSaneSourceManager& manager, const std::string& device, const tagSaneScanChoice& choice,
                      QWidget* parent = nullptr);
    QComboBox* ModeBox() const { return m_mode; }
    QSpinBox* ResolutionBox() const { return m_resolution; }
    QPushButton* ScanButton() const { return m_scan; }
    QPushButton* CancelButton() const { return m_cancel; }
    // Hides the window without asking the source to close (the manager's own hiding).
    void HideQuietly();

protected:
    void done(int result) override;

private:
    CSaneSourceManager& m_manager;
    tagSaneScanChoice m_choice;
    QComboBox* m_mode = nullptr;
    QSpinBox* m_resolution = nullptr;
    QPushButton* m_scan = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_bQuiet = false;
};

// The adapter's windows as Qt dialogs over `parent` (the active window when null).
class CQtSaneSourceUi : public ISaneSourceUi {
public:
    explicit CQtSaneSourceUi(QWidget* parent = nullptr) : m_parent(parent) {}
    ~CQtSaneSourceUi() override;
    int SelectDevice(const std::vector<tagSaneDevice>& devices, int current) override;
    void ShowSource(CSaneSourceManager& manager, const std::string& device, const tagSaneScanChoice& choice) override;
    void HideSource() override;

    CSaneSourceDialog* SourceDialog() const { return m_source.data(); }
    // Runs the selection list; tests answer in its place. QDialog::Accepted on OK.
    std::function<int(CSaneSelectDialog& dialog)> m_execSelect;
    // Called once the source's window is shown (tests press its buttons).
    std::function<void(CSaneSourceDialog& dialog)> m_onSourceShown;

private:
    QWidget* Owner() const;

    QWidget* m_parent;
    QPointer<CSaneSourceDialog> m_source;
};

// The program's event loop during an acquisition: each message is one pass
// of Qt's event processing, waiting for events when none are queued.
class CQtMessagePump : public IMessagePump {
public:
    BOOL GetMessage(TW_MSG& msg) override;
};
