// The open document with its one view in its window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPoint>

#include "app/shell/CmdTarget.h"
#include "app/document/DocumentSession.h"
#include "app/shell/MenuResources.h"

class CAppSettings;
class Clipboard;
class COutputDialogWidget;
class CPreviewDivcutDlgWidget;
class CPrintProgressWnd;
class CQtAppHost;
class CCmdUI;
class CVantreliaDoc;
class CVantreliaView;
class CViewWidget;
class QAction;
class QDialog;
class QMenu;
class QWidget;

// The open document with its one view in its window: the session the main
// frame runs with. It carries the view's and the document's commands, gives
// the wheel and the middle button to the view's navigation, and reports the
// view's values for the status bar.
class CViewSession : public QObject, public IDocumentSession {
public:
    explicit CViewSession(CAppSettings& settings);
    ~CViewSession() override;

    // The view's window; the frame makes it its central widget.
    CViewWidget* GetWidget() const { return m_pWidget; }
    // Hands the window to its new parent (the frame), which then owns it.
    CViewWidget* TakeWidget() { return m_pOwnedWidget.release(); }
    CVantreliaView* GetView() const { return m_pView.get(); }
    CVantreliaDoc* GetDocument() const { return m_pDoc.get(); }
    // Where commands chosen from the context menus go (the frame's route).
    std::function<void(UINT)> m_sendCommand;
    // Runs a popup at a global point and returns the chosen command, 0 for
    // none; tests answer in its place.
    std::function<UINT(const std::vector<tagMenuItem>& items, const QPoint& at)> m_trackPopup;
    // Enables and checks the items of the context menus (the frame's route).
    std::function<void(CCmdUI*)> m_updateCommand;
    // Runs a context menu built and updated here and returns the action
    // chosen (null for none); tests answer in its place.
    std::function<QAction*(QMenu* menu, const QPoint& at)> m_execPopup;
    // Runs the output dialog of "Cutting..." modally; true on OK. The
    // program shows it with exec(); tests drive the same window instead.
    std::function<bool(COutputDialogWidget& dialog)> m_execOutputDialog;
    // Runs the tile preview of a tiled cut modally: QDialog::Accepted,
    // CPreviewDivcutDlg::kSkip or anything else to stop. The program shows
    // it with exec(); tests drive the same window instead.
    std::function<int(CPreviewDivcutDlgWidget& dialog)> m_execTilePreview;
    // Runs the printing windows modally (print dialog, print setup, the
    // previews, tiling, cutting setup, printing setup, crop-mark
    // adjustment) and returns the exec() result. The program shows them
    // with exec(); tests drive the same windows instead.
    std::function<int(QDialog& window)> m_execDialog;
    // Called with the progress window of a cut job after each page's text is
    // shown (tests press Cancel there).
    std::function<void(CPrintProgressWnd& window)> m_onPrintProgress;
    // The context menu at a client point (negative: from the keyboard).
    void OnContextMenu(const QPoint& client, bool keyboard);
    // Runs in the host's main window: the frame takes the view's window as
    // its central widget, and the commands and menu states of the view's
    // context menus go the frame's route.
    void AttachToHost(CQtAppHost& host);
    // Runs a printing window through m_execDialog or exec().
    int ExecWindow(QDialog& window);

    BOOL NewDocument() override;
    BOOL OpenDocument(const std::string& path) override;
    BOOL DoSave(const std::string& path) override;
    BOOL DoFileSave() override;
    BOOL ImportFile(const std::string& path, BOOL report) override;
    BOOL WasImportStopped() const override;
    BOOL SaveModified() override;
    BOOL IsModified() const override;
    std::string GetPathName() const override;
    std::string GetTitle() const override;
    CCmdTarget* GetViewTarget() override { return &m_viewTarget; }
    Clipboard& GetClipboard() { return *m_pClipboard; }
    CCmdTarget* GetDocumentTarget() override { return &m_docTarget; }
    bool GetViewStatus(tagViewStatus& status) override;
    void RefreshFromPreferences() override;
    void SetPropertyController(CPropertyController* controller) override;
    void SetSymbolPane(ISymbolPane* pane) override;
    BOOL ToolTakesKey(UINT key) override;
    void SendKeyToTool(UINT key) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The devices and preferences that start-up has read since the session
    // was made, taken once, before the first document is made or read.
    void TakeStartUpValuesOnce();

    CAppSettings& m_settings;
    std::unique_ptr<CVantreliaDoc> m_pDoc;
    std::unique_ptr<CVantreliaView> m_pView;
    CViewWidget* m_pWidget = nullptr;  // owned by its parent once shown
    std::unique_ptr<CViewWidget> m_pOwnedWidget;
    // The desktop's clipboard for Copy and Paste; declared before the
    // targets whose commands use it.
    std::unique_ptr<Clipboard> m_pClipboard;
    CCmdTarget m_viewTarget;
    CCmdTarget m_docTarget;
    bool m_bStartUpValuesTaken = false;
};
